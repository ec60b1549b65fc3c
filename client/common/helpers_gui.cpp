#include "common/helpers.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QObject>
#include <QRawFont>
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

quint16 bigEndian16(const QByteArray &bytes, int at)
{
    return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)));
}

// Windows language ids of the Chinese names, Simplified first.
const quint16 kChineseLanguages[] = {0x0804, 0x1004, 0x0404, 0x0C04, 0x1404};
const quint16 kEnglishUs = 0x0409;
const quint16 kWindowsPlatform = 3;
const quint16 kFamily = 1;
const quint16 kTypographicFamily = 16;

struct FontName
{
    quint16 language;
    quint16 nameId;
    QString text;
};

// The Windows Unicode names of a font's "name" table.
QList<FontName> windowsNames(const QByteArray &table)
{
    QList<FontName> names;
    if (table.size() < 6)
        return names;
    const int count = bigEndian16(table, 2);
    const int storage = bigEndian16(table, 4);
    for (int i = 0; i < count; ++i) {
        const int record = 6 + i * 12;
        if (record + 12 > table.size())
            break;
        const int length = bigEndian16(table, record + 8);
        const int offset = storage + bigEndian16(table, record + 10);
        if (bigEndian16(table, record) != kWindowsPlatform || offset + length > table.size())
            continue;
        QString text;
        for (int at = offset; at + 1 < offset + length; at += 2)
            text.append(QChar(bigEndian16(table, at)));
        names.append({bigEndian16(table, record + 4), bigEndian16(table, record + 6), text});
    }
    return names;
}

// The family's Chinese name from its font file, where the font carries one
// (the font database knows only the first, mostly Latin, name of a family);
// taken from the same name record as the family's own name.
QString chineseNameOf(const QString &family)
{
    // The list is built whenever it is shown; a font file is read once.
    static QHash<QString, QString> known;
    const auto found = known.constFind(family);
    if (found != known.constEnd())
        return found.value();
    QString &chinese = known[family];
    const QList<FontName> names = windowsNames(QRawFont::fromFont(QFont(family)).fontTable("name"));
    QList<quint16> nameIds;
    for (const FontName &name : names) {
        if (name.language == kEnglishUs && name.text == family)
            nameIds.append(name.nameId);
    }
    if (nameIds.isEmpty())
        nameIds = {kTypographicFamily, kFamily};
    for (const quint16 language : kChineseLanguages) {
        for (const FontName &name : names) {
            if (name.language == language && nameIds.contains(name.nameId) && !name.text.isEmpty())
                return chinese = name.text;
        }
    }
    return chinese;
}

// Every family that writes Simplified Chinese, by its Chinese name where
// that name leads back to it.
QStringList chineseFamilies()
{
    const QFontDatabase database;
    QStringList families;
    for (const QString &family : database.families(QFontDatabase::SimplifiedChinese)) {
        const QString chinese = chineseNameOf(family);
        families.append(!chinese.isEmpty() && database.hasFamily(chinese) ? chinese : family);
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

// Where none of the preferred families is installed (as on most Linux
// desktops) the list would be empty; every Chinese family is offered then.
QStringList fontFamilies()
{
    QStringList families = importedFamilies();
    QStringList chinese = chineseFamilies();
    for (const QString &family : qAsConst(families))
        chinese.removeAll(family);
    QStringList preferred;
    for (const QString &family : kPreferredFamilies) {
        if (chinese.contains(family))
            preferred.append(family);
    }
    if (chinese.size() <= kPreferredFamilies.size() || preferred.isEmpty())
        return families + chinese;
    return families + preferred;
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
