#ifndef THEMESHEETS_H
#define THEMESHEETS_H

// The theme sheets as start-up registers them, and one data row per theme,
// for the suites that draw a widget in every theme.

#include <QString>
#include <QTest>

#include "manager/cqssmanager.h"

inline void registerThemeSheets()
{
    CQssManager *manager = CQssManager::instance();
    // Light first: kraft and custom build on it.
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    manager->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    manager->setQssStyle(STYLE_CUSTOM, QStringLiteral(":/res/qss/custom.qss"));
}

// A column "style" with the light, dark, green and kraft themes.
inline void addThemeRows()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
    QTest::newRow("green") << int(STYLE_GREEN);
    QTest::newRow("kraft") << int(STYLE_KRAFT);
}

#endif
