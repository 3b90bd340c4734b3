// A raised panel with its caption centred, opaque so that it covers what lies
// beneath it.
#pragma once

#include <QFrame>
#include <QString>

namespace ui::qt {

class PanelFrame : public QFrame {
 public:
  explicit PanelFrame(QWidget* parent);
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace ui::qt
