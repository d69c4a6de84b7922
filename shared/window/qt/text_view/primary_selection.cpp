#include "primary_selection.h"

namespace win::qt::text_view {

namespace {

const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

PrimarySelection::PrimarySelection(QObject* owner, Reader read)
    : owner_(owner), read_(std::move(read)) {}

void PrimarySelection::Freeze(QString text) {
  frozen_ = std::move(text);
  read_ = nullptr;
}

QStringList PrimarySelection::formats() const { return {kPlainText}; }

bool PrimarySelection::hasFormat(const QString& mimeType) const { return mimeType == kPlainText; }

QVariant PrimarySelection::retrieveData(const QString& mimeType, QMetaType) const {
  if (mimeType != kPlainText) return {};
  if (!read_) return frozen_;
  if (!owner_) return QString();
  return read_();
}

}  // namespace win::qt::text_view
