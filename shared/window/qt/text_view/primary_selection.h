#pragma once
// The X11 primary selection offered by a text view: its text is read from the view only when
// someone asks for it, so selecting most of a large document costs no copy. Before the view's
// selection goes away (collapsed, replaced, edited), the view freezes the text it offered.

#include <QMimeData>
#include <QPointer>
#include <QString>
#include <functional>

namespace win::qt::text_view {

class PrimarySelection : public QMimeData {
 public:
  using Reader = std::function<QString()>;
  // `owner` guards the reader: once it is gone the selection reads as empty.
  PrimarySelection(QObject* owner, Reader read);

  // From now on the selection holds this text and no longer reads the view.
  void Freeze(QString text);
  bool Frozen() const { return !read_; }

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QPointer<QObject> owner_;
  Reader read_;
  QString frozen_;
};

}  // namespace win::qt::text_view
