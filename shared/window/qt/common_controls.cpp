#include "window/common_controls.h"

#include "common_controls.h"

#include <QCoreApplication>

#include "fonts.h"

namespace win {

namespace {

int callCount = 0;

}  // namespace

void InitCommonControls() {
  ++callCount;
  // The font stand-ins need the toolkit; StartApp prepares them too, for code that never
  // calls this.
  if (QCoreApplication::instance()) qt::PrepareFonts();
}

}  // namespace win

int win::qt::InitCommonControlsCalls() { return callCount; }
