#include "window/long_work.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "app_state.h"
#include "twips.h"
#include "window/platform_error.h"
#include "window_state.h"

namespace win {
namespace {

// What the work's thread and the window thread share.
struct Progress {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
};

bool IsModifierKey(const QEvent* event) {
  switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

// Controls whose clicks run a command rather than change what the work reads.
bool RunsCommands(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

// While it lives, no key, click or drop reaches a text box or any other control that the work
// may read: the windows must not change under it. Commands (shortcuts, access keys, clicks on
// labels, buttons and menus) and close boxes go on to their handlers, which decide; painting
// and scrolling go on. Input to the progress dialog goes through.
class InputBlock final : public QObject {
 public:
  InputBlock(std::function<void()> refuse, const QPointer<QDialog>& dialog)
      : refuse_(std::move(refuse)), dialog_(dialog) {
    qApp->installEventFilter(this);
  }
  ~InputBlock() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // The toolkit's windows, actions and shortcuts pass; their widgets are filtered below.
    if (!object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    if (dialog_ && (widget == dialog_ || dialog_->isAncestorOf(widget))) return false;
    switch (event->type()) {
      case QEvent::Close: {
        // A program window with a close-request handler asks it; any other window stays open.
        const auto* top = dynamic_cast<const qt::WindowWidget*>(widget);
        if (top && top->record()->onCloseRequest) return false;
        event->ignore();
        return true;
      }
      case QEvent::KeyPress:
        if (RunsCommands(widget)) return false;
        if (!IsModifierKey(event)) refuse_();
        return true;
      case QEvent::KeyRelease:
        return !RunsCommands(widget);
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (RunsCommands(widget)) return false;
        refuse_();
        return true;
      case QEvent::MouseButtonRelease:
        return !RunsCommands(widget);
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::Drop:
        refuse_();
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }

 private:
  std::function<void()> refuse_;
  const QPointer<QDialog>& dialog_;
};

constexpr int kBarSteps = 1000;

// Goes only with the work: Escape and its close box press Cancel where there is one, and
// otherwise do nothing.
class ProgressDialog final : public QDialog {
 public:
  using QDialog::QDialog;
  QPointer<QPushButton> cancelButton;

  void reject() override {
    if (cancelButton && cancelButton->isEnabled()) cancelButton->click();
  }
};

QDialog* MakeProgressDialog(Window* owner, const QString& what,
                            const std::function<void()>& cancel) {
  auto* dialog =
      new ProgressDialog(owner->widget, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog->setWindowTitle(QString::fromStdString(owner->app->info.productName));
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(what, dialog);
  auto* bar = new QProgressBar(dialog);
  // No total yet: the bar shows that work goes on.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  auto* refused =
      new QLabel(QString::fromStdU16String(std::u16string(kRefusedWhileWorking)), dialog);
  refused->setObjectName(QStringLiteral("refused"));
  refused->setWordWrap(true);
  refused->hide();
  layout->addWidget(label);
  layout->addWidget(bar);
  layout->addWidget(refused);
  if (cancel) {
    auto* button = new QPushButton(QStringLiteral("Cancel"), dialog);
    layout->addWidget(button, 0, Qt::AlignRight);
    QObject::connect(button, &QPushButton::clicked, dialog, [label, button, cancel] {
      button->setEnabled(false);
      label->setText(QString::fromStdU16String(std::u16string(kCancellingWork)));
      cancel();
    });
    dialog->cancelButton = button;
  }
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

// Keeps the App's refusal sign for the time of one run, and the outer run's for a nested one.
class RefusalSign {
 public:
  RefusalSign(App& app, std::function<void()> sign)
      : app_(app), outer_(std::exchange(app.refuseWhileWorking, std::move(sign))) {}
  ~RefusalSign() { app_.refuseWhileWorking = std::move(outer_); }
  RefusalSign(const RefusalSign&) = delete;
  RefusalSign& operator=(const RefusalSign&) = delete;

 private:
  App& app_;
  std::function<void()> outer_;
};

}  // namespace

void RunLongWork(Window* owner, std::u16string_view what,
                 const std::function<void(const ProgressReport& report)>& work,
                 const std::function<void()>& cancel) {
  auto progress = std::make_shared<Progress>();
  const ProgressReport report = [progress](std::uint64_t done, std::uint64_t total) {
    progress->total.store(total);
    progress->done.store(done);
  };

  const QString text = QString::fromStdU16String(std::u16string(what));
  std::unique_ptr<QDialog> dialog;
  QPointer<QDialog> shown;
  const auto showDialog = [&] {
    if (dialog || !owner || owner->destroyed) return;
    dialog.reset(MakeProgressDialog(owner, text, cancel));
    shown = dialog.get();
    ShowProgress(dialog.get(), *progress);
    dialog->show();
  };
  const auto refuse = [&] {
    showDialog();
    if (dialog) {
      if (auto* refused = dialog->findChild<QLabel*>(QStringLiteral("refused"))) refused->show();
      dialog->raise();
    }
    QApplication::beep();
  };
  RefusalSign sign(*owner->app, refuse);
  InputBlock block(refuse, shown);
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker;
  try {
    worker = std::thread([&] {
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
  } catch (const std::system_error&) {
    // No thread to be had (a process limit, or no room for its stack): nothing was done.
    throw PlatformError{7, u"Out of memory"};
  }

  QTimer appear;
  appear.setSingleShot(true);
  QObject::connect(&appear, &QTimer::timeout, showDialog);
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

void RefuseWhileWorking(Window* owner) {
  if (owner && owner->app && owner->app->refuseWhileWorking) owner->app->refuseWhileWorking();
}

}  // namespace win
