/*
 * Answers the window search's questions, and carries out its raise and close requests, over the X
 * connection that Qt already holds. The constructor interns the atoms and checks for the
 * X-Resource extension once; later calls read window properties through Property32 and ReadText.
 * Each query waits for its reply, and a failed one turns into an empty result, since a window of
 * another program can vanish between two calls.
 */
#include "media/externalapp/xcb_window_system.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QString>
#include <cstdlib>
#include <string_view>

namespace kov {

namespace {

// Owns a reply, which xcb allocates with malloc, hence free and not delete. A copy would free it
// twice. The pointer is null when the request failed, so test it before use.
template <typename T>
struct Reply {
  explicit Reply(T* p) : ptr(p) {}
  ~Reply() { std::free(ptr); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  T* operator->() const { return ptr; }
  explicit operator bool() const { return ptr != nullptr; }
  T* ptr;
};

// The connection is borrowed from Qt and not closed here, so the object must not be used after the
// application object is gone.
class XcbWindowSystem : public IWindowSystem {
 public:
  XcbWindowSystem(xcb_connection_t* connection, xcb_window_t root) : m_c(connection), m_root(root) {
    m_netWmPid = Atom("_NET_WM_PID");
    m_netWmName = Atom("_NET_WM_NAME");
    m_utf8 = Atom("UTF8_STRING");
    m_stacking = Atom("_NET_CLIENT_LIST_STACKING");
    m_protocols = Atom("WM_PROTOCOLS");
    m_deleteWindow = Atom("WM_DELETE_WINDOW");
    // This reply belongs to xcb's own cache and must not be freed, so it is not wrapped in Reply.
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(m_c, &xcb_res_id);
    m_hasRes = res && res->present;
  }

  std::vector<NativeWindowId> TopLevelWindows() override {
    // A window manager lists the windows it manages, bottom first.
    std::vector<NativeWindowId> windows = Property32(m_root, m_stacking, XCB_ATOM_WINDOW);
    if (!windows.empty()) return {windows.rbegin(), windows.rend()};
    // Without one, the root's children, bottom first; left out are the windows no window
    // manager would manage: those never mapped (toolkits keep hidden helper windows that
    // carry a title) and the override-redirect ones (menus, tooltips).
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
    if (!tree) return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.ptr);
    const int count = xcb_query_tree_children_length(tree.ptr);
    // Counting down turns the server's bottom-first order into the top-first order callers expect.
    for (int i = count - 1; i >= 0; --i) {
      Reply<xcb_get_window_attributes_reply_t> a(
          xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, children[i]), nullptr));
      // The reply is null for a window destroyed since the tree was read; it is skipped.
      if (a && a->map_state != XCB_MAP_STATE_UNMAPPED && !a->override_redirect)
        windows.push_back(children[i]);
    }
    return windows;
  }

  std::optional<int> WindowPid(NativeWindowId window) override {
    const std::vector<uint32_t> pid = Property32(window, m_netWmPid, XCB_ATOM_CARDINAL);
    if (pid.empty()) return std::nullopt;
    return static_cast<int>(pid.front());
  }

  std::optional<int> ClientPid(NativeWindowId window) override {
    // A request for an extension the server lacks makes xcb shut the connection down, and Qt uses
    // the same one.
    if (!m_hasRes) return std::nullopt;
    // Any resource id names its client here, so the window's own id is enough.
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    Reply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(m_c, xcb_res_query_client_ids(m_c, 1, &spec), nullptr));
    if (!reply) return std::nullopt;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply.ptr); it.rem;
         xcb_res_client_id_value_next(&it)) {
      if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0) continue;
      if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
      return static_cast<int>(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
  }

  std::string Title(NativeWindowId window) override {
    std::string title;
    // A UTF-8 name that is set but empty still counts as read, and WM_NAME is then not tried.
    if (ReadText(window, m_netWmName, m_utf8, title)) return title;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    // Format is 0 when the property does not exist.
    if (!reply || reply->format != 8) return {};
    const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(reply.ptr)),
                                 static_cast<size_t>(xcb_get_property_value_length(reply.ptr)));
    if (reply->type == m_utf8) return std::string(bytes);
    // STRING is Latin-1.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
  }

  bool HasOwner(NativeWindowId window) override {
    // Only the presence of a value counts, so a window naming the root as its owner has one too.
    return !Property32(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).empty();
  }

  bool Exists(NativeWindowId window) override {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
    // For a window that is gone the server answers with an error, which leaves the reply null.
    return static_cast<bool>(a);
  }

  void Raise(NativeWindowId window) override {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // No reply is awaited, so without the flush the request could stay in xcb's output buffer.
    xcb_flush(m_c);
  }

  bool RequestClose(NativeWindowId window) override {
    bool listed = false;
    for (uint32_t p : Property32(window, m_protocols, XCB_ATOM_ATOM)) listed = listed || p == m_deleteWindow;
    // A client that does not list the protocol would not act on the message, so none is sent.
    if (!listed) return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_protocols;
    event.data.data32[0] = m_deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window. True therefore means the request was sent, not that the window closed.
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_c);
    return true;
  }

 private:
  xcb_atom_t Atom(std::string_view name) {
    // The 0 lets the server create an unknown atom, so XCB_ATOM_NONE comes back only when the
    // request fails.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  // Reads a list of 32-bit values; a missing property, another type or a failed request gives an
  // empty list. The limit of 4096 counts 32-bit units, so it is also the largest number of values
  // returned.
  std::vector<uint32_t> Property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    std::vector<uint32_t> values;
    if (property == XCB_ATOM_NONE) return values;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return values;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.ptr));
    // The length is in bytes: 12 bytes give 3 values.
    values.assign(data, data + xcb_get_property_value_length(reply.ptr) / 4);
    return values;
  }

  bool ReadText(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::string& out) {
    // As a requested type, XCB_ATOM_NONE has the same value as "any type", so a failed atom must
    // not reach the request.
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return false;
    // The limit of 1024 is in 32-bit units, so text beyond 4096 bytes is cut off.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 8 || reply->type != type) return false;
    out.assign(static_cast<const char*>(xcb_get_property_value(reply.ptr)),
               static_cast<size_t>(xcb_get_property_value_length(reply.ptr)));
    return true;
  }

  xcb_connection_t* m_c;
  xcb_window_t m_root;
  xcb_atom_t m_netWmPid = XCB_ATOM_NONE;
  xcb_atom_t m_netWmName = XCB_ATOM_NONE;
  xcb_atom_t m_utf8 = XCB_ATOM_NONE;
  xcb_atom_t m_stacking = XCB_ATOM_NONE;
  xcb_atom_t m_protocols = XCB_ATOM_NONE;
  xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
  bool m_hasRes = false;
};

}  // namespace

// Gives null when there is no application object, Qt runs on another platform or no connection is
// at hand; the application must therefore exist before this is called.
std::unique_ptr<IWindowSystem> MakeXcbWindowSystem() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return nullptr;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // With no screens left in the iterator its data must not be read. Only the first screen's root
  // is used.
  if (!screen.rem) return nullptr;
  return std::make_unique<XcbWindowSystem>(connection, screen.data->root);
}

}  // namespace kov
