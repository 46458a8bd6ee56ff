/*
 * Runs the modal dialogs of the application through Qt and translates their answers into Win32
 * terms: button ids, LOGFONT, COLORREF and code-page paths. Each call builds its dialog, blocks
 * until it ends and returns an empty optional on cancel, except for the message boxes, which
 * answer with an id. Incoming text is decoded with the service's code page, and names and paths
 * are encoded with it on the way back. Dialogs open over the shared parent window, whose QPointer
 * turns null when that window is destroyed.
 */
#include "platform/qt/services/qt_dialog_service.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/mul_div.h"
#include "platform/base/winpath.h"

namespace kov {

namespace {

// Win32 button ids beyond the ones the dialog-service header names.
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int id;
};

// The low four bits of the style choose the set. The order matters: the default button is picked
// by its index here, and the first entry is the last-resort answer. Unknown sets fall back to a
// single OK.
std::vector<ButtonSpec> ButtonsOf(unsigned style) {
  switch (style & 0x0F) {
    case 1:
      return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case 2:
      return {
          {QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    case 3:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case 4:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case 5:
      return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    default:
      return {{QMessageBox::Ok, kIdOk}};
  }
}

QMessageBox::Icon IconOf(unsigned style) {
  switch (style & 0xF0) {
    case kMbIconError:
      return QMessageBox::Critical;
    case kMbIconQuestion:
      return QMessageBox::Question;
    case kMbIconWarning:
      return QMessageBox::Warning;
    case kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int QtDialogService::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  // A timeout of 0 starts no timer, so this flag stays false and can be dropped.
  bool timedOut = false;
  return MessageBoxWithTimeout(text, caption, style, 0, timedOut);
}

int QtDialogService::MessageBoxWithTimeout(std::string_view text, std::string_view caption, unsigned style,
                                           int timeoutMs, bool& timedOut) {
  timedOut = false;
  QMessageBox box(IconOf(style), QString::fromStdU16String(m_codePage.ToUtf16(caption)),
                  QString::fromStdU16String(m_codePage.ToUtf16(text)), QMessageBox::NoButton,
                  m_parent.data());
  const std::vector<ButtonSpec> buttons = ButtonsOf(style);
  // The default button is the first unless MB_DEFBUTTON2 or MB_DEFBUTTON3 names another.
  const size_t defaultIndex = std::min<size_t>((style >> 8) & 0x0F, buttons.size() - 1);
  // The default index is capped at the last button: style 0x204 asks for the third button of a
  // Yes/No box and gets No.
  for (size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* b = box.addButton(buttons[i].button);
    if (i == defaultIndex) box.setDefaultButton(b);
  }
  // Closing the box with its close button or Esc answers as Windows does: Cancel when the
  // box has one, else the only button, else nothing more useful than the first.
  // The timer belongs to this box: it can end nothing else, and goes with it.
  QTimer timeout(&box);
  // The timer is a stack object with box as its parent. Being declared after box, it is destroyed
  // first and detaches itself, so box does not try to delete it.
  if (timeoutMs > 0) {
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &box, [&] {
      timedOut = true;
      box.done(kIdOk);
    });
    timeout.start(timeoutMs);
  }
  box.exec();
  // This has to come before the button lookup, because a box ended by the timer has no clicked
  // button. The answer is OK even for sets without an OK button.
  if (timedOut) return kIdOk;
  // Without a clicked button this is NoButton, which matches no entry, and the search goes on to
  // Cancel.
  const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const ButtonSpec& b : buttons) {
    if (b.button == clicked) return b.id;
  }
  for (const ButtonSpec& b : buttons) {
    if (b.id == kIdCancel) return kIdCancel;
  }
  return buttons.front().id;
}

LOGFONT LogFontFromChosenFont(const QFont& font, uint8_t charset, const CodePage& codePage) {
  LOGFONT lf;
  std::string face = codePage.FromUtf16(font.family().toStdU16String());
  // One byte of the face name field is kept for the terminating zero.
  if (face.size() >= kLfFaceSize) face.resize(kLfFaceSize - 1);
  lf.SetFaceName(face);
  lf.lfWeight = font.bold() ? 700 : 400;
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  // A font sized in pixels reports -1 for both sizes; -1 + 0.5 is cut to 0, so it yields 0 points.
  const int points = font.pointSize() > 0 ? font.pointSize() : static_cast<int>(font.pointSizeF() + 0.5);
  lf.lfHeight = FontHeightFromPoints(points);
  lf.lfCharSet = charset;
  return lf;
}

QFont QFontFromLogFont(const LOGFONT& lf, const CodePage& codePage) {
  QFont font(QString::fromStdU16String(codePage.ToUtf16(lf.FaceName())));
  // A negative height is converted to points, a positive one is taken as points directly, and zero
  // leaves Qt's default size.
  const int points = lf.lfHeight < 0 ? PointsFromFontHeight(lf.lfHeight) : lf.lfHeight > 0 ? lf.lfHeight : 0;
  if (points > 0) font.setPointSize(points);
  // The threshold lies below the 700 that LogFontFromChosenFont writes, so bold survives the round
  // trip. A weight of 600 comes back as 700 and one of 500 as 400.
  font.setBold(lf.lfWeight >= 600);
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  return font;
}

std::optional<LOGFONT> QtDialogService::ChooseFont(const std::optional<LOGFONT>& initial) {
  bool ok = false;
  // Qt's font dialog offers underline and strike-out and never a colour.
  const QFont start = initial ? QFontFromLogFont(*initial, m_codePage) : QFont();
  const QFont chosen = QFontDialog::getFont(&ok, start, m_parent.data());
  // On cancel getFont still returns a usable font, the starting one, so only the flag tells the
  // two cases apart.
  if (!ok) return std::nullopt;
  // Qt's font has no character set, so the one from the starting font is carried over.
  return LogFontFromChosenFont(chosen, initial ? initial->lfCharSet : ANSI_CHARSET, m_codePage);
}

std::optional<COLORREF> QtDialogService::ChooseColor(COLORREF initial) {
  const QColor start(GetRValue(initial), GetGValue(initial), GetBValue(initial));
  const QColor chosen = QColorDialog::getColor(start, m_parent.data());
  // QColorDialog signals cancel with an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return MakeRgb(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                 static_cast<uint8_t>(chosen.blue()));
}

}  // namespace kov

namespace kov {

namespace {

QString Decode(const CodePage& codePage, std::string_view text) {
  return QString::fromStdU16String(codePage.ToUtf16(text));
}

// "Texts|*.txt;*.text|All|*.*||" -> "Texts (*.txt *.text)", "All (*.*)".
QStringList NameFilters(const QString& filter) {
  QStringList filters;
  const QStringList parts = filter.split(u'|');
  // The parts are read in pairs of label and patterns. A last part without a partner is ignored,
  // and the empty pair left by a closing "||" ends the list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << parts[i] + QStringLiteral(" (") + patterns.simplified() + u')';
  }
  return filters;
}

// The folder browser: nothing outside its root can be chosen, so accepting such a folder
// keeps the dialog open.
class FolderDialog : public QFileDialog {
 public:
  FolderDialog(QWidget* parent, const QString& title, const QString& root)
      : QFileDialog(parent, title), m_root(root.isEmpty() ? QString() : QDir(root).canonicalPath()) {
    // Qt's own dialog is required: a native one would not go through accept() below, and the root
    // check would be lost.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (!m_root.isEmpty()) setDirectory(m_root);
  }

  // Both paths are canonical, so links and ".." are resolved before comparing. The added slash
  // keeps a sibling out: for root /data/a, /data/a/x passes and /data/ab does not. A path that
  // does not exist has no canonical form and is refused.
  static bool Inside(const QString& root, const QString& path) {
    if (root.isEmpty()) return true;
    const QString canonical = QDir(path).canonicalPath();
    if (canonical.isEmpty()) return false;
    return canonical == root || canonical.startsWith(root.endsWith(u'/') ? root : root + u'/');
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    // Returning without the base call leaves the dialog running for another choice.
    if (chosen.isEmpty() || !Inside(m_root, chosen.front())) return;
    QFileDialog::accept();
  }

 private:
  QString m_root;
};

}  // namespace

// The same dialog as ChooseFile, with the index of the chosen filter dropped.
std::optional<std::string> QtDialogService::GetFileName(FileDialogMode mode, std::string_view filter,
                                                        std::string_view defaultName) {
  std::optional<FileDialogChoice> choice = ChooseFile(mode, filter, defaultName);
  if (!choice) return std::nullopt;
  return std::move(choice->path);
}

std::optional<FileDialogChoice> QtDialogService::ChooseFile(FileDialogMode mode, std::string_view filter,
                                                            std::string_view defaultName) {
  QFileDialog dialog(m_parent.data());
  const bool save = mode == FileDialogMode::kSave;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening insists on an existing file.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(Decode(m_codePage, filter));
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  const QString name = Decode(m_codePage, defaultName);
  if (!name.isEmpty()) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // The default name also supplies the suffix added to names typed without one: "*.txt" and
    // "a.txt" both give "txt". A name without a dot is used whole, so "txt" gives "txt" too.
    QString suffix = dot >= 0 ? name.mid(dot + 1) : name;
    suffix.remove(u'*');
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileDialogChoice choice;
  choice.path = m_codePage.FromUtf16(dialog.selectedFiles().front().toStdU16String());
  // The index counts from 0. A filter that is not in the list, or an empty list, gives -1 from
  // indexOf and is raised to 0.
  choice.filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return choice;
}

std::optional<std::string> QtDialogService::BrowseForFolder(std::string_view title,
                                                            std::string_view initialFolder) {
  QString root;
  if (!initialFolder.empty()) {
    root = QString::fromStdString(NativePath(initialFolder, m_codePage));
    // An initial folder that does not exist counts as a cancel, with no dialog shown. FolderDialog
    // relies on this check, as a missing root would become empty there and mean no limit.
    if (!QFileInfo(root).isDir()) return std::nullopt;
  }
  FolderDialog dialog(m_parent.data(), Decode(m_codePage, title), root);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return m_codePage.FromUtf16(dialog.selectedFiles().front().toStdU16String());
}

std::optional<PrintDialogResult> QtDialogService::ChoosePrinter(const PrintDialogOptions& options) {
  if (!m_printerChooser) return std::nullopt;
  return m_printerChooser(m_parent.data(), m_codePage, options);
}

}  // namespace kov
