#pragma once
// Labels: a caption with an optional access key, transparent or coloured, optionally sized
// to fit the caption; clickable by mouse and by Alt with the access key.

#include <QLabel>
#include <QShortcut>
#include <functional>

#include "control_state.h"

namespace win::qt {

class LabelWidget;

struct LabelState final : Label, ControlState {
  LabelSpec settings;  // kept current, so a control-array member can copy it
  std::function<void()> onClick;
  LabelWidget* label = nullptr;
  QShortcut* accessKey = nullptr;

  void AfterMove() override;
  // A label is read by its caption; the given name stands in only while the caption is empty.
  void ApplyAccessibleName() override;
  void Click();
  // Shows settings.caption and refits, re-binds the access key and renames the label.
  void ApplyCaption();
  void Fit();
};

LabelState* LabelOf(Label* label);
const LabelState* LabelOf(const Label* label);

}  // namespace win::qt
