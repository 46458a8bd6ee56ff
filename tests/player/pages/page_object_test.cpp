// The object's own operations on its data: matrix cells, the outer rectangle with the
// scroll bars, freeing pictures, and how the destructor takes its companions down.
#include "player/pages/page_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

// Sets only the kind and the grid parameters and makes no cells; the first MatrixGet or MatrixSet
// on the object does that. A test can therefore still change the parameters before any cell
// exists.
CPageObject& Matrix(CPageObject& o, int columns, int rows, int initial) {
  o.m_kind = ObjectKind::MATRIX;
  o.Param(ParamField{1}) = columns;
  o.Param(ParamField{2}) = rows;
  o.Param(ParamField{4}) = initial;
  return o;
}

// The cells of a 3 × 2 matrix, row by row.
std::vector<int> Cells(CPageObject& o) {
  std::vector<int> cells;
  // Positions count from 1, and the bounds come from the parameters, not from the stored cells, so
  // a position outside the stored grid would show up here as -1.
  for (int r = 1; r <= o.Param(ParamField{2}); ++r)
    for (int c = 1; c <= o.Param(ParamField{1}); ++c) cells.push_back(o.MatrixGet(c, r));
  return cells;
}

TEST(Matrix, SetFillsCellsRowsAndColumns) {
  struct Row {
    int column, row, value;
    std::vector<int> cells;
  };
  // A zero column or row stands for the whole line: {0, 2} fills row 2, the last three cells, and
  // {3, 0} fills column 3, the third and sixth. 0x1FF is 511, too large for a byte cell, and reads
  // back as 255. A negative or too large position changes nothing.
  const Row rows[] = {
      {0, 0, 7, {7, 7, 7, 7, 7, 7}},       {0, 2, 1, {0, 0, 0, 1, 1, 1}}, {3, 0, 1, {0, 0, 1, 0, 0, 1}},
      {2, 1, 0x1FF, {0, 255, 0, 0, 0, 0}}, {4, 1, 1, {0, 0, 0, 0, 0, 0}}, {1, 3, 1, {0, 0, 0, 0, 0, 0}},
      {-1, 1, 1, {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.column) + "," + std::to_string(row.row));
    CPageObject o;
    Matrix(o, 3, 2, 0);
    o.MatrixSet(row.column, row.row, row.value);
    EXPECT_EQ(Cells(o), row.cells);
  }
}

TEST(Matrix, GetMakesTheCellsAndRefusesOutsidePositions) {
  CPageObject o;
  Matrix(o, 3, 2, 0x105);
  EXPECT_EQ(o.MatrixGet(1, 1), 5);  // made from the low byte of parameter 4
  EXPECT_EQ(o.m_matrixCells.size(), 6u);
  // Zero selects a whole line only when setting; a read needs one exact cell. Cells hold 0 to 255,
  // so -1 cannot be mistaken for a value.
  for (auto [c, r] : {std::pair{0, 1}, {1, 0}, {4, 1}, {1, 3}, {-1, -1}}) EXPECT_EQ(o.MatrixGet(c, r), -1);
}

TEST(Matrix, SizesOutsideTheLimitsMakeNoCells) {
  struct Row {
    int64_t columns, rows;
    size_t cells;
  };
  // Two limits apply. 65536 columns are refused even with a single row, and 4097 × 4096 is refused
  // because its 16781312 cells exceed 16777216, although both sides are below 65536.
  for (const Row& row : {Row{0, 5, 0}, Row{-3, 5, 0}, Row{65535, 1, 65535}, Row{65536, 1, 0},
                         Row{4096, 4096, 16777216}, Row{4097, 4096, 0}, Row{0x7FFFFFFF, 0x7FFFFFFF, 0}}) {
    SCOPED_TRACE(std::to_string(row.columns) + " x " + std::to_string(row.rows));
    CPageObject o;
    o.AllocMatrix(row.columns, row.rows);
    EXPECT_EQ(o.m_matrixCells.size(), row.cells);
  }
  CPageObject huge;
  Matrix(huge, 0x7FFFFFFF, 0x7FFFFFFF, 1);
  // Filling everything must cope with a grid that could not be made: there are no cells to write,
  // and the parameters alone would claim that (1, 1) exists.
  huge.MatrixSet(0, 0, 3);
  EXPECT_EQ(huge.MatrixGet(1, 1), -1);
  EXPECT_TRUE(huge.m_matrixCells.empty());
}

// A script may change the grid's parameters after the cells exist; the cells keep the
// grid they were made with and nothing is written outside them.
TEST(Matrix, ParametersChangedAfterTheCellsExist) {
  CPageObject o;
  Matrix(o, 2, 2, 0);
  // This call makes the 2 × 2 cells, so it has to come before the parameters change.
  o.MatrixSet(0, 0, 1);
  o.Param(ParamField{1}) = 1000;
  o.Param(ParamField{2}) = 1000;
  o.MatrixSet(0, 0, 9);
  o.MatrixSet(999, 999, 9);
  // Row 2 must be located with the stored width of 2, giving indexes 2 and 3; the new width of
  // 1000 would point far past the four cells.
  o.MatrixSet(0, 2, 4);
  EXPECT_EQ(o.m_matrixCells, (std::vector<uint8_t>{9, 9, 4, 4}));
  EXPECT_EQ(o.MatrixGet(999, 1), -1);
}

TEST(Matrix, CellFromPoint) {
  CPageObject o;
  Matrix(o, 3, 2, 0);
  // The size of picture 1 is the cell size, so 30 × 20 pixels hold 3 × 2 cells. For x = 129 the
  // column is (129 - 100) / 10 + 1 = 3.
  o.m_rect = {100, 50, 130, 70};
  o.Picture(PictureField{1}).width = 10;
  o.Picture(PictureField{1}).height = 10;
  struct Row {
    int x, y, column, row;
  };
  // The right and bottom edges are outside, and each axis gives its own -1. In the last row
  // INT32_MIN - 100 does not fit in 32 bits, so the extremes must be handled without relying on
  // that difference.
  for (const Row& row :
       {Row{100, 50, 1, 1}, Row{129, 69, 3, 2}, Row{110, 59, 2, 1}, Row{130, 55, -1, 1}, Row{99, 55, -1, 1},
        Row{105, 49, 1, -1}, Row{105, 70, 1, -1}, Row{INT32_MIN, INT32_MAX, -1, -1}}) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    EXPECT_EQ(o.MatrixCellFromPoint(row.x, row.y), std::make_pair(row.column, row.row));
  }
  // A zero cell width must not be divided by; the column becomes -1 while the row is still worked
  // out.
  o.Picture(PictureField{1}).width = 0;
  EXPECT_EQ(o.MatrixCellFromPoint(105, 55), std::make_pair(-1, 1));
}

class FakeScrollBar : public IScrollBarWindow {
 public:
  FakeScrollBar(int w, int h) : m_w(w), m_h(h) {}
  int NonClientWidth() const override { return m_w; }
  int NonClientHeight() const override { return m_h; }

 private:
  int m_w, m_h;
};

TEST(PageObject, OuterRectGrowsByTheScrollBars) {
  CPageObject o;
  o.m_rect = {10, 20, 110, 220};
  EXPECT_EQ(o.GetOuterRect(), o.m_rect);
  // A horizontal bar lies below the content, so its height moves the bottom edge, 220 + 17 = 237;
  // a vertical bar's width moves the right edge.
  o.m_imageView.hScrollBar = std::make_unique<FakeScrollBar>(0, 17);
  EXPECT_EQ(o.GetOuterRect(), (Rect{10, 20, 110, 237}));
  o.m_imageView.vScrollBar = std::make_unique<FakeScrollBar>(16, 0);
  EXPECT_EQ(o.GetOuterRect(), (Rect{10, 20, 126, 237}));
}

TEST(PageObject, FreeImagesAndButtonState) {
  CPageObject o;
  for (int n = 1; n <= 3; ++n) o.Picture(PictureField{n}).Assign(std::vector<uint8_t>(3, 1), 1, 1);
  o.m_backupPicture.Assign(std::vector<uint8_t>(3, 1), 1, 1);
  o.FreeImages();
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FALSE(o.Picture(PictureField{n}).HasPixels());
    EXPECT_EQ(o.Picture(PictureField{n}).width, 0u);
  }
  EXPECT_FALSE(o.m_backupPicture.HasPixels());
  o.SetButtonState(2);
  EXPECT_EQ(o.m_mouseState, 2);
}

// The destructor takes the companions down in its order, and an embedded program is
// closed or ended as parameter 10 asks.
TEST(PageObject, DestructorOrderOfCompanions) {
  // Declared outside the object's scope because the companions still write to it while they are
  // being destroyed.
  std::vector<std::string> log;
  struct Logged {
    std::vector<std::string>* log;
    std::string name;
    // Runs when the owner deletes the companion through its interface, so a name in the log marks
    // the actual deletion, apart from any call made before it.
    ~Logged() { log->push_back(name); }
  };
  struct Effect : IImageEffect, Logged {};
  struct Plugin : IPluginHost, Logged {};
  struct Program : IExternalAppWindow, Logged {
    void CloseHosted() override { log->push_back("close"); }
    void TerminateHosted() override { log->push_back("terminate"); }
  };
  struct Flash : IFlashHost, Logged {};
  struct Browser : IWebBrowserHost, Logged {};
  struct Edit : IEditLine, Logged {};
  struct Layout : IParagraphLayout, Logged {};
  struct Video : IVideoWindow, Logged {
    void DestroyWindow() override { log->push_back("destroy video"); }
  };
  struct List : IListBoxWindow, Logged {};
  for (int param10 : {0, 1}) {
    log.clear();
    {
      // The inner block ends the object's life before the log is compared.
      CPageObject o;
      o.Param(ParamField{10}) = param10;
      auto make = [&](auto* companion, const char* name) {
        companion->log = &log;
        companion->name = name;
        return companion;
      };
      // The companions are attached in the reverse of the expected takedown order.
      o.m_listWindow.reset(make(new List, "list"));
      o.m_videoWindow.reset(make(new Video, "video"));
      o.m_paragraphLayout.reset(make(new Layout, "layout"));
      o.m_editLine.reset(make(new Edit, "edit"));
      o.m_browserHost.reset(make(new Browser, "browser"));
      o.m_flashHost.reset(make(new Flash, "flash"));
      o.m_programWindow.reset(make(new Program, "program"));
      o.m_pluginHost.reset(make(new Plugin, "plugin"));
      o.m_effect.reset(make(new Effect, "effect"));
    }
    // A nonzero parameter 10 asks for a close, zero for a termination; either call must come
    // before the program window is deleted, just as the video window is destroyed before its
    // deletion.
    const std::vector<std::string> expected = {"effect",  "plugin", param10 ? "close" : "terminate",
                                               "program", "flash",  "browser",
                                               "edit",    "layout", "destroy video",
                                               "video",   "list"};
    EXPECT_EQ(log, expected);
  }
}

}  // namespace
}  // namespace kov
