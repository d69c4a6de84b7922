#include <QCoreApplication>
#include <QDBusConnection>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QMetaObject>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <fontconfig/fontconfig.h>

#include "accessibility.h"
#include "app_state.h"
#include "fonts.h"
#include "icons.h"
#include "twips.h"
#include "window_state.h"

namespace win {
namespace {

// The raster engine fills a gradient taller than a hundred or so lines (the style's scroll
// bars) and converts large images on the toolkit's global thread pool, and waits for it. The
// pool makes its threads when first needed and ends them after half a minute idle; a thread it
// cannot make then (the address space used up, as when a file too large to open was just
// refused) leaves that paint, and the window with it, waiting for ever. So every thread the
// pool may use is made at start-up, while there is room, and kept for the program's life; the
// first paint then does not wait for threads to be made either. More threads than these would
// not make a window's fills any faster.
QThreadPool* KeepFillThreads() {
  constexpr int kMostThreads = 8;
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  pool->setMaxThreadCount(std::min(pool->maxThreadCount(), kMostThreads));
  return pool;
}

// Makes every thread the pool may use; they are made within this call.
void StartFillThreads(QThreadPool* pool) {
  const int threads = pool->maxThreadCount();
  struct Gate {
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
  };
  auto gate = std::make_shared<Gate>();
  for (int i = 0; i < threads; ++i) {
    // Each task keeps its thread until every task has one, so that the pool makes a thread for
    // each rather than handing the next task to a thread already done; where a thread could not
    // be made, the others stop waiting after a second.
    pool->start([gate, threads] {
      std::unique_lock lock(gate->mutex);
      ++gate->count;
      gate->arrived.notify_all();
      gate->arrived.wait_for(lock, std::chrono::seconds(1), [&] { return gate->count >= threads; });
    });
  }
}

}  // namespace

void AppDeleter::operator()(App* app) const {
  if (!app) return;
  if (app->fontWarmUp.joinable()) app->fontWarmUp.join();
  if (app->imageFormatWarmUp.joinable()) app->imageFormatWarmUp.join();
  if (app->busWarmUp.joinable()) app->busWarmUp.join();
  // Windows still open belong to this App and must go before the toolkit does. Their destroy
  // handlers do not run: the program is ending, and whatever they would tell may be gone.
  for (Window* window : std::vector<Window*>(app->windows)) qt::DeleteWithoutHandlers(window);
  app->windows.clear();
  if (app->application) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  delete app;
}

AppPtr StartApp(int& argc, char** argv, const AppInfo& info) {
  AppPtr app(new App);
  app->info = info;
  // Reading the font configuration and the system's font list takes about as long as the
  // toolkit takes to start, and every window with text needs it: both are done at once.
  std::thread fonts([] { FcInit(); });
  app->application = std::make_unique<QApplication>(argc, argv);
  // The screen-reader bridge, made when the first widget is shown, waits for the session bus
  // to be connected (5 to 15 ms; longer where there is no bus and it is looked for). The
  // connection is shared by the whole process, so it is made here, beside the window thread.
  app->busWarmUp = std::thread([] { QDBusConnection::sessionBus(); });
  // Made beside the window thread, and all made before the program builds its first window.
  std::thread fillThreads([pool = KeepFillThreads()] { StartFillThreads(pool); });
  fonts.join();
  QCoreApplication::setApplicationName(QString::fromStdString(info.internalName));
  QCoreApplication::setApplicationVersion(QString::fromStdString(info.version));
  QGuiApplication::setDesktopFileName(
      QString::fromStdString(info.desktopId.empty() ? info.internalName : info.desktopId));
  // The App decides when the program ends (no window left), not the toolkit: a handler may
  // hide its last window and then create another.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // The icon in all its sizes costs the start-up more than anything else the toolkit does;
  // the first window shows without it and the window manager is told a moment later.
  qt::AfterFirstPaint(
      *app, [name = info.internalName] { QGuiApplication::setWindowIcon(qt::LookupIcon(name)); });
  qt::PrepareFonts();
  // The fonts the first window draws with are looked up on another thread while the window
  // thread does work that needs no fonts. Font engines belong to the thread that made them,
  // but the font database and each family's fallback list (a fontconfig sort, the costly part)
  // are shared with the window thread.
  app->fontWarmUp = std::thread([fonts = qt::FirstWindowFonts()] {
    for (const QFont& font : fonts) QFontMetricsF(font).horizontalAdvance(u'A');
  });
  // The style's icons (the menu bar's overflow button, a picture box's icon) have the image
  // format plugins probed and loaded; that happens here, beside the window thread.
  app->imageFormatWarmUp = std::thread([] { QImageReader::supportedImageFormats(); });
  qt::InstallAccessibility();
  fillThreads.join();
  return app;
}

int RunMessageLoop(App& app) {
  if (app.windows.empty()) return 0;
  QEventLoop loop;
  QEventLoop* outer = std::exchange(app.loop, &loop);
  const int code = loop.exec();
  app.loop = outer;
  return code;
}

void ProcessPendingEvents(App& app) {
  (void)app;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Outside a running loop deferred deletions wait for one; window tests have none.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Post(App& app, std::function<void()> call) {
  QMetaObject::invokeMethod(app.application.get(), std::move(call), Qt::QueuedConnection);
}

TwipsSize ScreenSize(const App& app) {
  (void)app;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return qt::ToTwips(screen->geometry().size());
}

int OpenWindowCount(const App& app) { return static_cast<int>(app.windows.size()); }

namespace qt {

void ScheduleLastWindowCheck(App& app) {
  Post(app, [&app] {
    if (app.windows.empty() && app.loop) app.loop->exit(0);
  });
}

void AfterFirstPaint(App& app, std::function<void()> call) {
  if (app.painted) {
    Post(app, std::move(call));
  } else {
    app.afterFirstPaint.push_back(std::move(call));
  }
}

void WindowPainted(App& app) {
  if (app.painted) return;
  app.painted = true;
  // Queued behind the paint, so that the painted window reaches the screen before they run.
  for (auto& call : std::exchange(app.afterFirstPaint, {})) Post(app, std::move(call));
}

}  // namespace qt
}  // namespace win
