#include "common/helpers.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

namespace {
const QStringList kPreferredFamilies = {
    QStringLiteral("微软雅黑"), QStringLiteral("苹方 常规"), QStringLiteral("华文宋体"), QStringLiteral("华文彩云"),
    QStringLiteral("华文新魏"), QStringLiteral("华文琥珀"), QStringLiteral("宋体"),     QStringLiteral("方正姚体"),
    QStringLiteral("隶书"),     QStringLiteral("黑体"),     QStringLiteral("楷体"),     QStringLiteral("思源黑体"),
    QStringLiteral("幼圆"),
};

// Registers the author's own font files so that the editor can offer them.
// Each file is registered once per process: the list is built again whenever
// it is shown, and every registration keeps one more copy of the font.
QStringList importedFamilies()
{
    static QHash<QString, int> registered;  // file path -> font id
    QStringList families;
    const QFileInfoList files = QDir(fontDir()).entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                                              QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        int id = registered.value(path, -1);
        if (id < 0) {
            id = QFontDatabase::addApplicationFont(path);
            if (id >= 0)
                registered.insert(path, id);
        }
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

QStringList chineseNamedFamilies()
{
    static const QRegularExpression hanzi(QStringLiteral("[\\x{4e00}-\\x{9fa5}]+"));
    QStringList families;
    const QStringList all = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
    for (const QString &family : all) {
        if (hanzi.match(family).hasMatch())
            families.append(family);
    }
    return families;
}
} // namespace

QString plainToolTip(const QString &text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

void centerOnScreen(QWidget *widget)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!widget || !screen)
        return;
    const QRect area = screen->availableGeometry();
    // The area's origin counts: a task bar at the top or left, or a primary
    // screen that does not start at (0, 0), would otherwise push the widget
    // off centre or onto another screen.
    widget->move(area.x() + area.width() / 2 - widget->width() / 2,
                 area.y() + area.height() / 2 - widget->height() / 2);
}

QStringList fontFamilies()
{
    QStringList families = importedFamilies();
    const QStringList chinese = chineseNamedFamilies();
    if (chinese.size() <= kPreferredFamilies.size())
        return families + chinese;
    for (const QString &family : kPreferredFamilies) {
        if (chinese.contains(family))
            families.append(family);
    }
    return families;
}

QObject *topLevelParent(QObject *object)
{
    QObject *parent = object ? object->parent() : nullptr;
    if (!parent)
        return nullptr;
    while (parent->parent())
        parent = parent->parent();
    return parent;
}
