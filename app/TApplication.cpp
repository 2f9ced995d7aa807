// Tallymere: the application object; no error ever escapes into the event loop.
#include "TApplication.h"

#include "TDialogs.h"

#include <QFont>
#include <QProxyStyle>

namespace {

// Indicator and gap of check and radio boxes as narrow as the captions were measured for.
class TTallymereStyle : public QProxyStyle {
public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    switch (Metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return 13;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return 4;
    default:
      return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
  }
};

} // namespace

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  SetUp(*this);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  // Handlers catch their own errors; this is the last guard in front of the event loop.
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception& E) {
    TDialogs::ShowException(activeWindow(), E);
  } catch (...) {
    TDialogs::ShowUnknownException(activeWindow());
  }
  return false;
}

void TApplication::SetUp(QApplication& App) {
  App.setApplicationName(QStringLiteral("Tallymere"));
  App.setStyle(new TTallymereStyle);
  // Metrics close to the 8-point sans serif the layout was designed in.
  QFont Font;
  Font.setFamilies(
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  Font.setPixelSize(10);
  App.setFont(Font);
}
