/*
 * Builds the run-time error text and returns two reporters, one for errors and one for plain
 * messages, that show it in a message box with only OK. Both go through ShowMessageBox, which
 * blocks until the box is closed.
 */
#include "window/error_message.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app_state.h"
#include "control_state.h"
#include "window_state.h"

namespace win {

// For number 5 and description "Invalid procedure call" this gives "Run-time error '5':", a blank
// line, then the description.
std::u16string StandardErrorText(const PlatformError& error) {
  return u"Run-time error '" + QString::number(error.number).toStdU16String() + u"':\n\n" +
         error.description;
}

namespace {

void ShowMessageBox(Window* owner, QMessageBox::Icon icon, const char* name,
                    const std::u16string& text) {
  // An owner whose window is destroyed gives no parent, so the box is application-modal, yet its
  // product name still titles it.
  QWidget* parent = owner && !owner->destroyed ? owner->widget : nullptr;
  const QString title = owner ? QString::fromStdString(owner->app->info.productName)
                              : QCoreApplication::applicationName();
  QMessageBox box(icon, title, QString::fromStdU16String(text), QMessageBox::Ok, parent);
  box.setObjectName(name);
  box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  box.exec();
}

}  // namespace

ErrorReporter StandardErrorMessage() {
  return [](Window* owner, const PlatformError& error) {
    ShowMessageBox(owner, QMessageBox::Critical, "standardErrorMessage", StandardErrorText(error));
  };
}

MessageReporter StandardInformationMessage() {
  return [](Window* owner, const std::u16string& text) {
    ShowMessageBox(owner, QMessageBox::Information, "standardInformationMessage", text);
  };
}

}  // namespace win
