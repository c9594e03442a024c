/*
 * Scans a layout's XML once without building it and returns the first problem as text. A problem
 * is an element nested past maxDepth, a layout element whose class the caller's predicate rejects,
 * or malformed XML. An empty string means none was found.
 */
#include "ui/UiLayoutCheck.h"

#include <QXmlStreamReader>

namespace UiLayoutCheck {

QString Problem(const QByteArray& bytes, const std::function<bool(const QString&)>& isLayoutClass, int maxDepth)
{
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Depth counts open elements, so the root is 1; with maxDepth 3, a fourth nested start
            // tag is reported.
            if (++depth > maxDepth) {
                return QStringLiteral("elements nest deeper than %1 levels at line %2")
                    .arg(maxDepth)
                    .arg(xml.lineNumber());
            }
            if (xml.name() == u"layout") {
                const QString cls = xml.attributes().value(QLatin1String("class")).toString();
                if (!isLayoutClass(cls))
                    return QStringLiteral("no layout class \"%1\" at line %2").arg(cls).arg(xml.lineNumber());
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // A parse error ends the loop through atEnd(), so the checks above run on everything read
    // before it.
    if (xml.hasError())
        return QStringLiteral("not well formed at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return QString();
}

} // namespace UiLayoutCheck
