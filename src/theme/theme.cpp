// SPDX-License-Identifier: MIT
#include "theme/theme.h"

#include "editor/palette.h"
#include "theme/color_scheme.h"
#include "theme/hct.h"

namespace tallywick {

namespace {
// Serves named roles from one light scheme, built from the seed on first use and shared by all
// Theme objects, while label colours are computed per call without it.
const theme::ColorScheme &scheme()
{
    static const theme::ColorScheme light = theme::lightSchemeFromSeed(Theme::seedColor);
    return light;
}
} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
{
}

QColor Theme::scrollThumb() const
{
    return QColor::fromRgba(palette::blue700);
}

QColor Theme::role(const QString &name) const
{
    // The view passed to the lookup borrows these bytes, so the array must stay alive until it
    // returns.
    const QByteArray key = name.toUtf8();
    const auto argb = theme::roleColor(scheme(), std::string_view(key.constData(), std::size_t(key.size())));
    return argb ? QColor::fromRgba(*argb) : QColor();
}

QColor Theme::readableOn(const QColor &color, const QColor &background) const
{
    return QColor::fromRgba(theme::readableOn(color.rgba(), background.rgba(), labelContrast));
}

} // namespace tallywick
