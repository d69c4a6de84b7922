#include "frame_extents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace win::qt {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A property's 32-bit values; empty when it is missing or of another type or format.
std::vector<std::uint32_t> Values32(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t type, std::uint32_t most) {
  const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, most), nullptr));
  if (!reply || reply->type != type || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

struct Atoms {
  xcb_atom_t supported;
  xcb_atom_t wmCheck;
  xcb_atom_t request;
  xcb_atom_t extents;
};

// A window manager is running (its check window names itself, which a stale root property
// left by one that has ended does not) and promises to answer frame requests.
bool ManagerAnswersFrameRequests(xcb_connection_t* connection, xcb_window_t root,
                                 const Atoms& atoms) {
  const auto check = Values32(connection, root, atoms.wmCheck, XCB_ATOM_WINDOW, 1);
  if (check.size() != 1) return false;
  if (Values32(connection, check[0], atoms.wmCheck, XCB_ATOM_WINDOW, 1) != check) return false;
  const auto supported = Values32(connection, root, atoms.supported, XCB_ATOM_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), atoms.request) != supported.end();
}

std::optional<QMargins> NetFrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                        const Atoms& atoms) {
  const auto values = Values32(connection, window, atoms.extents, XCB_ATOM_CARDINAL, 4);
  if (values.size() != 4) return std::nullopt;
  // The property's order is left, right, top, bottom.
  return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                  static_cast<int>(values[1]), static_cast<int>(values[3]));
}

std::optional<QMargins> AskWindowManager(QWidget* topLevel) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  // The window must exist for the manager to look at its type and decorations; creating it
  // early is what showing would do anyway.
  const auto window = static_cast<xcb_window_t>(topLevel->winId());
  const ReplyPtr<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return std::nullopt;
  const Atoms atoms{
      Atom(connection, "_NET_SUPPORTED"), Atom(connection, "_NET_SUPPORTING_WM_CHECK"),
      Atom(connection, "_NET_REQUEST_FRAME_EXTENTS"), Atom(connection, "_NET_FRAME_EXTENTS")};

  std::optional<QMargins> extents = NetFrameExtents(connection, window, atoms);
  if (!extents && ManagerAnswersFrameRequests(connection, geometry->root, atoms)) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms.request;
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    // The answer is a property on our window; its change event goes to the toolkit's own
    // reader, so the property is read again until it appears. A manager answers within
    // milliseconds; one that promised and never answers costs the start-up a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!extents && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      extents = NetFrameExtents(connection, window, atoms);
    }
  }
  if (!extents) return std::nullopt;
  // The manager counts physical pixels.
  const qreal ratio = topLevel->windowHandle() ? topLevel->windowHandle()->devicePixelRatio() : 1;
  const auto scaled = [ratio](int pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
  return QMargins(scaled(extents->left()), scaled(extents->top()), scaled(extents->right()),
                  scaled(extents->bottom()));
}

}  // namespace

std::optional<FrameMargins> FrameOf(QWidget* topLevel) {
  const QRect frame = topLevel->frameGeometry();
  const QRect client = topLevel->geometry();
  if (frame != client) {
    return FrameMargins{QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                 frame.right() - client.right(), frame.bottom() - client.bottom()),
                        true};
  }
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  if (const std::optional<QMargins> margins = AskWindowManager(topLevel)) {
    return FrameMargins{*margins, false};
  }
  return std::nullopt;
}

}  // namespace win::qt
