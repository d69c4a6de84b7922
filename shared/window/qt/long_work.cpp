#include "window/long_work.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "app_state.h"
#include "twips.h"
#include "window_state.h"

namespace win {
namespace {

// What the work's thread and the window thread share.
struct Progress {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
};

// While it lives, nothing the user does reaches the program's widgets: the windows must not
// change under work that reads them, nor close while it runs. Painting goes on.
class InputBlock final : public QObject {
 public:
  InputBlock() { qApp->installEventFilter(this); }
  ~InputBlock() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        // Only a window's own close is held back; the toolkit's other objects close freely.
        if (!object->isWidgetType()) return false;
        event->ignore();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
        return object->isWidgetType() || object->isWindowType();
      default:
        return false;
    }
  }
};

constexpr int kBarSteps = 1000;

QDialog* MakeProgressDialog(Window* owner, const QString& what) {
  auto* dialog =
      new QDialog(owner->widget, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog->setWindowTitle(QString::fromStdString(owner->app->info.productName));
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(what, dialog);
  auto* bar = new QProgressBar(dialog);
  // No total yet: the bar shows that work goes on.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  layout->addWidget(label);
  layout->addWidget(bar);
  dialog->setMinimumWidth(qt::TwipsToPixels(4800));
  return dialog;
}

void ShowProgress(QDialog* dialog, const Progress& progress) {
  auto* bar = dialog->findChild<QProgressBar*>();
  const std::uint64_t total = progress.total.load();
  if (!bar || total == 0) return;
  const std::uint64_t done = std::min(progress.done.load(), total);
  bar->setRange(0, kBarSteps);
  bar->setValue(static_cast<int>(done * kBarSteps / total));
}

}  // namespace

void RunLongWork(Window* owner, std::u16string_view what,
                 const std::function<void(const ProgressReport& report)>& work) {
  auto progress = std::make_shared<Progress>();
  const ProgressReport report = [progress](std::uint64_t done, std::uint64_t total) {
    progress->total.store(total);
    progress->done.store(done);
  };

  InputBlock block;
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(report);
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued to the loop, which the window thread only leaves after taking this call. By the
    // slot's name, so that the call the toolkit carries to the window thread is made inside the
    // toolkit: a functor made here would cross threads through locks no race checker can see.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });

  std::unique_ptr<QDialog> dialog;
  const QString text = QString::fromStdU16String(std::u16string(what));
  QTimer appear;
  appear.setSingleShot(true);
  QObject::connect(&appear, &QTimer::timeout, [&] {
    if (!owner || owner->destroyed) return;
    dialog.reset(MakeProgressDialog(owner, text));
    ShowProgress(dialog.get(), *progress);
    dialog->show();
  });
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    if (dialog) ShowProgress(dialog.get(), *progress);
  });
  appear.start(kProgressDelay);
  refresh.start(100);

  loop.exec();
  worker.join();
  appear.stop();
  refresh.stop();
  if (dialog) dialog->hide();
  dialog.reset();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace win
