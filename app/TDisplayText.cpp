// Tallymere: held bytes shown on screen, and typed text held as bytes.
#include "TDisplayText.h"

#include "UTextCodec.h"

#include <QFile>

namespace TDisplayText {

QString ToDisplay(const std::string& Bytes) {
  // The bytes are turned into UTF-8 by UTextCodec first, then decoded into QString.
  const std::string Utf8 = UTextCodec::ToUtf8(Bytes);
  return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
}

std::string FromTyped(const QString& Text) {
  const QByteArray Utf8 = Text.toUtf8();
  return std::string(Utf8.constData(), static_cast<std::size_t>(Utf8.size()));
}

std::filesystem::path ToPath(const QString& Name) {
#ifdef _WIN32
  return std::filesystem::path(Name.toStdWString());
#else
  // QFile::encodeName gives the name in the local 8-bit file-name encoding; on Windows the path is
  // built from wide characters instead.
  const QByteArray Local = QFile::encodeName(Name);
  return std::filesystem::path(std::string(Local.constData(), static_cast<std::size_t>(Local.size())));
#endif
}

} // namespace TDisplayText
