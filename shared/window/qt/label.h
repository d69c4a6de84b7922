#pragma once
// Labels: a caption with an optional access key, transparent or coloured, optionally sized
// to fit the caption; clickable by mouse and by Alt with the access key. The access key of a
// label without a click handler moves the focus to the next control in the tab order.

#include <QLabel>
#include <QShortcut>
#include <functional>

#include "control_state.h"

namespace win::qt {

class LabelWidget;

struct LabelState final : Label, ControlState {
  LabelOptions settings;  // kept current, so a control-array member can copy it
  std::function<void()> onClick;
  LabelWidget* label = nullptr;
  QShortcut* accessKey = nullptr;
  // Each new caption is told to screen readers as a status bar's message is.
  bool liveStatus = false;
  // Nothing to read: no caption, no given name and no click.
  bool silent = false;

  void AfterMove() override;
  // A label is read by its caption; the given name stands in only while the caption is empty.
  void ApplyAccessibleName() override;
  void Click();
  // Alt with the access key: the click, or the focus handed on when there is no handler.
  void AccessKeyPressed();
  // Shows settings.caption and refits, re-binds the access key and renames the label.
  void ApplyCaption();
  void Fit();
};

// Decides which of the window's labels answer to their access keys; run whenever a label's
// key or handler changes.
void EnableAccessKeys(Window& window);

LabelState* LabelOf(Label* label);
// The label behind a widget; null for any other object.
LabelState* LabelOfWidget(QObject* object);
const LabelState* LabelOf(const Label* label);

}  // namespace win::qt
