#include "window/error_message.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app_state.h"
#include "control_state.h"
#include "window_state.h"

namespace win {

std::u16string StandardErrorText(const PlatformError& error) {
  return u"Run-time error '" + QString::number(error.number).toStdU16String() + u"':\n\n" +
         error.description;
}

ErrorReporter StandardErrorMessage() {
  return [](Window* owner, const PlatformError& error) {
    QWidget* parent = owner && !owner->destroyed ? owner->widget : nullptr;
    const QString title = owner ? QString::fromStdString(owner->app->info.productName)
                                : QCoreApplication::applicationName();
    QMessageBox box(QMessageBox::Critical, title,
                    QString::fromStdU16String(StandardErrorText(error)), QMessageBox::Ok, parent);
    box.setObjectName("standardErrorMessage");
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
  };
}

}  // namespace win
