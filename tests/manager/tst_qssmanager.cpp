/*
 * Checks how theme sheets are put together, applied to the application and scaled, taking the
 * sheets in the resources as reference: expected results are joined again from the raw files, so
 * only the order of the parts is fixed here. The slots share one CQssManager and need what earlier
 * ones registered and the theme they left up. Other slots read the sheets' own text for lost
 * pictures, broken rules and sizes missing from the adaptive sheet. The last one draws real fields
 * and measures what the sheets do to them.
 */
#include "testmain.h"

#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/dialog_createbook.h"

namespace {
QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString kLogin = QStringLiteral(":/res/qss/login.qss");
const QString kAdaptive = QStringLiteral(":/res/qss/adaptive.qss");

// Styles are bits that can be combined: light is 1, dark 2, green 4, kraft 8, custom 16, and light
// with dark 3. The slots that register, fetch rows and draw walk this table, so a theme added here
// is covered by them.
const struct {
    int style;
    const char *path;
} kThemes[] = {
    {STYLE_LIGHT, ":/res/qss/light.qss"},   {STYLE_DARK, ":/res/qss/dark.qss"},
    {STYLE_GREEN, ":/res/qss/green.qss"},   {STYLE_KRAFT, ":/res/qss/kraft.qss"},
    {STYLE_CUSTOM, ":/res/qss/custom.qss"},
};

void setAppSheet(const QString &sheet) { qApp->setStyleSheet(sheet); }

// How far the text a field draws stands from its background, in lightness.
int textContrast(QLineEdit *field)
{
    // The sample 3 pixels in from the right edge, at half height, is taken as the background, so
    // the field's text must be short enough not to reach it. The largest difference counts, since
    // the blurred edges of letters lie between the two colours and would lower an average.
    const QImage shot = field->grab().toImage();
    const QColor background = shot.pixelColor(shot.width() - 3, shot.height() / 2);
    int most = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            most = qMax(most, qAbs(shot.pixelColor(x, y).lightness() - background.lightness()));
    }
    return most;
}

// Each pixel size of a sheet as "selector | property" -> its sizes, the
// shorthand borders named by their width property.
QMap<QString, QString> pixelSizes(const QString &sheet)
{
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rules(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    static const QRegularExpression pixels(QStringLiteral("\\d+px"));
    static const QRegularExpression borderShorthand(QStringLiteral("^border(-top|-right|-bottom|-left)?$"));
    QMap<QString, QString> sizes;
    QString text = sheet;
    // Comments go first, as a brace or a size inside one would be taken for a rule or a
    // declaration.
    text.remove(comments);
    QRegularExpressionMatchIterator rule = rules.globalMatch(text);
    while (rule.hasNext()) {
        const QRegularExpressionMatch match = rule.next();
        const QString selector = match.captured(1).simplified();
        for (const QString &declaration : match.captured(2).split(QLatin1Char(';'))) {
            QString property = declaration.section(QLatin1Char(':'), 0, 0).trimmed();
            const QString value = declaration.section(QLatin1Char(':'), 1);
            QStringList found;
            QRegularExpressionMatchIterator size = pixels.globalMatch(value);
            while (size.hasNext())
                found << size.next().captured();
            if (found.isEmpty())
                continue;
            // So border: 1px solid red in one sheet and border-width: 1px in another give the same
            // key and value, 1px. border-radius does not match the pattern and keeps its name.
            if (borderShorthand.match(property).hasMatch())
                property += QLatin1String("-width");
            // insert() replaces an earlier entry, so of two equal selectors and properties the
            // later size stays, as it does when Qt applies a sheet.
            sizes.insert(selector + QLatin1String(" | ") + property, found.join(QLatin1Char(' ')));
        }
    }
    return sizes;
}
}

// The manager is a process-wide singleton; the slots run in order, from the
// empty manager through start-up's registration to a changed screen factor.
class TestQssManager : public QObject
{
    Q_OBJECT
private slots:
    void nothingToApplyBeforeRegistration();
    void composesEveryThemeAtFactorOne();
    void switchesThemes();
    void missingThemeFileStoresNothing();
    void picturesOfEveryTheme_data();
    void picturesOfEveryTheme();
    void everyThemeSheetParses_data();
    void everyThemeSheetParses();
    void shadowColour_data();
    void shadowColour();
    void shadowFollowsCurrentTheme();
    void scalesPixelSizes_data();
    void scalesPixelSizes();
    void adaptiveSheetHoldsEverySize_data();
    void adaptiveSheetHoldsEverySize();
    void adaptiveSheetScaledAtOtherFactor();
    void switchReachesWindowManager();
    void placeholdersStandBackFromTypedText();
};

// Has to run first: the manager keeps what is registered. Without a sheet for it the style is
// refused, so currentStyle() stays 0 and the application's sheet stays empty.
void TestQssManager::nothingToApplyBeforeRegistration()
{
    CQssManager *manager = CQssManager::instance();
    manager->applyStyle(STYLE_LIGHT);
    QCOMPARE(manager->currentStyle(), 0);
    QVERIFY(qApp->styleSheet().isEmpty());
    // Start-up's tray-icon step must stay the one that creates the window manager.
    QVERIFY(!CUiManager::exists());
}

void TestQssManager::composesEveryThemeAtFactorOne()
{
    CQssManager *manager = CQssManager::instance();
    // The factor decides what goes into a sheet: at 1 the adaptive part is left out, which the
    // last check of this slot relies on.
    QCOMPARE(DPIAdapter::instance()->scale(), 1.0);
    for (const auto &theme : kThemes)
        manager->setQssStyle(theme.style, QLatin1String(theme.path));

    const QString login = resourceText(kLogin);
    const QString light = resourceText(QStringLiteral(":/res/qss/light.qss")) + login;
    // resourceText() gives an empty string for a file it cannot open, and two sheets that both
    // lack the text would compare equal.
    QVERIFY(!resourceText(QStringLiteral(":/res/qss/light.qss")).isEmpty());
    QCOMPARE(manager->styleSheet(STYLE_LIGHT), light);
    QCOMPARE(manager->styleSheet(STYLE_DARK), resourceText(QStringLiteral(":/res/qss/dark.qss")) + login);
    QCOMPARE(manager->styleSheet(STYLE_GREEN), resourceText(QStringLiteral(":/res/qss/green.qss")) + login);
    // Kraft and custom carry every light rule first, so their own rules win.
    QCOMPARE(manager->styleSheet(STYLE_KRAFT),
             light + resourceText(QStringLiteral(":/res/qss/kraft.qss")) + login);
    QCOMPARE(manager->styleSheet(STYLE_CUSTOM),
             light + resourceText(QStringLiteral(":/res/qss/custom.qss")) + login);
    QVERIFY(!manager->styleSheet(STYLE_LIGHT).contains(resourceText(kAdaptive)));
}

void TestQssManager::switchesThemes()
{
    CQssManager *manager = CQssManager::instance();
    manager->applyStyle(STYLE_LIGHT);
    QCOMPARE(manager->currentStyle(), int(STYLE_LIGHT));
    QCOMPARE(qApp->styleSheet(), manager->styleSheet(STYLE_LIGHT));

    // The dark bit decides the sheet, with light here and with green below, while currentStyle()
    // keeps the whole combination, 3 and 6.
    manager->applyStyle(STYLE_LIGHT | STYLE_DARK);
    QCOMPARE(manager->currentStyle(), 3);
    QCOMPARE(qApp->styleSheet(), manager->styleSheet(STYLE_DARK));

    // The same style again is left alone, even when the sheet was changed since.
    setAppSheet(QStringLiteral("QWidget { color: red; }"));
    manager->applyStyle(3);
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: red; }"));

    // 6 needs the same dark sheet as 3, but it is another style, so the sheet is set anew and the
    // red one goes.
    manager->applyStyle(STYLE_GREEN | STYLE_DARK);
    QCOMPARE(manager->currentStyle(), 6);
    QCOMPARE(qApp->styleSheet(), manager->styleSheet(STYLE_DARK));

    manager->applyStyle(STYLE_KRAFT);
    QCOMPARE(qApp->styleSheet(), manager->styleSheet(STYLE_KRAFT));

    // A value without a sheet keeps the theme that is up.
    manager->applyStyle(32);
    QCOMPARE(manager->currentStyle(), int(STYLE_KRAFT));
    QCOMPARE(qApp->styleSheet(), manager->styleSheet(STYLE_KRAFT));

    manager->applyStyle(STYLE_LIGHT);
    QCOMPARE(manager->currentStyle(), int(STYLE_LIGHT));
    QCOMPARE(qApp->styleSheet(), manager->styleSheet(STYLE_LIGHT));
}

void TestQssManager::missingThemeFileStoresNothing()
{
    CQssManager *manager = CQssManager::instance();
    QTest::ignoreMessage(QtDebugMsg, "can not open file : :/res/qss/missing.qss");
    manager->setQssStyle(64, QStringLiteral(":/res/qss/missing.qss"));
    // 64 stays without a sheet, and switchReachesWindowManager() uses it for that later.
    QVERIFY(manager->styleSheet(64).isEmpty());
    manager->applyStyle(64);
    QCOMPARE(manager->currentStyle(), int(STYLE_LIGHT));
    QCOMPARE(qApp->styleSheet(), manager->styleSheet(STYLE_LIGHT));
}

void TestQssManager::picturesOfEveryTheme_data()
{
    QTest::addColumn<int>("style");
    for (const auto &theme : kThemes)
        QTest::newRow(theme.path) << theme.style;
}

// A picture the sheet names but the resources lack leaves its widget bare.
void TestQssManager::picturesOfEveryTheme()
{
    QFETCH(int, style);
    // The composed sheet is searched, so pictures named by the login rules, and for kraft and
    // custom by the light rules, are covered too.
    const QString sheet = CQssManager::instance()->styleSheet(style);
    static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    QStringList missing;
    QRegularExpressionMatchIterator matches = url.globalMatch(sheet);
    QVERIFY(matches.hasNext());
    while (matches.hasNext()) {
        const QString path = matches.next().captured(1).trimmed();
        if (!QFile::exists(path))
            missing << path;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestQssManager::everyThemeSheetParses_data()
{
    picturesOfEveryTheme_data();
}

// Qt drops a whole sheet it cannot parse, and a declaration it cannot read
// without a word: every theme is whole rules of "property: value"
// declarations, and Qt takes it.
void TestQssManager::everyThemeSheetParses()
{
    QFETCH(int, style);
    QString sheet = CQssManager::instance()->styleSheet(style);
    QVERIFY(!sheet.isEmpty());
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    // Colons inside brackets, as in url(:/res/x.png), do not separate a property from its value,
    // so brackets are cut out before counting.
    static const QRegularExpression bracketed(QStringLiteral("\\([^()]*\\)"));
    QStringList faults;
    QRegularExpressionMatchIterator rules = rule.globalMatch(sheet);
    while (rules.hasNext()) {
        const QRegularExpressionMatch match = rules.next();
        for (QString declaration : match.captured(2).split(QLatin1Char(';'))) {
            declaration.remove(bracketed);
            // Exactly one colon is left in a whole declaration. A forgotten semicolon shows as
            // two: color: red width: 4px. The empty piece behind the last semicolon is skipped.
            if (!declaration.trimmed().isEmpty() && declaration.count(QLatin1Char(':')) != 1)
                faults << match.captured(1).simplified() + QLatin1String(" { ") + declaration.simplified();
        }
    }
    // With all whole rules removed only whitespace may remain; a stray brace or a rule cut short
    // is left over and reported.
    if (!sheet.remove(rule).trimmed().isEmpty())
        faults << QLatin1String("outside any rule: ") + sheet.simplified().left(120);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        warnings << text;
    });
    QWidget widget;
    widget.setStyleSheet(CQssManager::instance()->styleSheet(style));
    // Makes Qt read the sheet now, while the handler is in place. The old handler goes back before
    // the check, because a failing QVERIFY2 leaves the slot at once.
    widget.ensurePolished();
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.filter(QStringLiteral("parse")).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TestQssManager::shadowColour_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("coloured");
    QTest::addColumn<QColor>("colour");
    const QColor black(0, 0, 0, 60);
    const QColor white(255, 255, 255, 60);
    QTest::newRow("light") << 1 << true << black;
    QTest::newRow("green") << 4 << true << black;
    QTest::newRow("custom") << 16 << true << black;
    QTest::newRow("dark") << 2 << true << white;
    QTest::newRow("light+dark") << 3 << true << white;
    QTest::newRow("green+dark") << 6 << true << white;
    QTest::newRow("kraft+dark") << 10 << true << white;
    QTest::newRow("custom+dark") << 18 << true << white;
    // Kraft alone has no colour of its own, and neither has style 0, so the colour in these rows
    // is not compared. With the dark bit, 8 + 2 = 10, kraft gets white.
    QTest::newRow("kraft") << 8 << false << QColor();
    QTest::newRow("none yet") << 0 << false << QColor();
}

void TestQssManager::shadowColour()
{
    QFETCH(int, style);
    QFETCH(bool, coloured);
    QFETCH(QColor, colour);
    const std::optional<QColor> found = CQssManager::shadowColorFor(style);
    QCOMPARE(found.has_value(), coloured);
    if (found)
        QCOMPARE(*found, colour);
}

void TestQssManager::shadowFollowsCurrentTheme()
{
    CQssManager *manager = CQssManager::instance();
    // Taken from a fresh effect, since under kraft setShadow() leaves Qt's own colour in place.
    const QColor qtDefault = QGraphicsDropShadowEffect().color();

    manager->applyStyle(STYLE_KRAFT);
    QWidget kraftDialog;
    manager->setShadow(&kraftDialog, 15);
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(kraftDialog.graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->parent(), &kraftDialog);
    QCOMPARE(effect->offset(), QPointF(0, 0));
    QCOMPARE(effect->blurRadius(), 15.0);
    QCOMPARE(effect->color(), qtDefault);

    manager->applyStyle(STYLE_DARK | STYLE_KRAFT);
    manager->updateShadowColor(effect);
    QCOMPARE(effect->color(), QColor(255, 255, 255, 60));

    manager->applyStyle(STYLE_LIGHT);
    QWidget lightDialog;
    manager->setShadow(&lightDialog, 15);
    QCOMPARE(qobject_cast<QGraphicsDropShadowEffect *>(lightDialog.graphicsEffect())->color(), QColor(0, 0, 0, 60));

    // Kraft leaves a recoloured shadow as it is.
    manager->applyStyle(STYLE_KRAFT);
    manager->updateShadowColor(effect);
    QCOMPARE(effect->color(), QColor(255, 255, 255, 60));
    manager->applyStyle(STYLE_LIGHT);
}

void TestQssManager::scalesPixelSizes_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("scaled");
    QTest::newRow("12px at 1.25") << "font-size: 12px;" << 1.25 << "font-size: 15px;";
    QTest::newRow("1px stays") << "border: 1px solid;" << 1.25 << "border: 1px solid;";
    QTest::newRow("every match") << "margin: 4px 8px 0px 30px;" << 1.5 << "margin: 6px 12px 0px 45px;";
    // 10 x 2.25 = 22.5 becomes 22: the fraction is dropped, not rounded.
    QTest::newRow("adjacent") << "10px20px" << 2.25 << "22px45px";
    // 9 x 1.25 = 11.25 gives 11, which is one character longer than 9, so the place of the second
    // match shifts in the text being changed.
    QTest::newRow("growing numbers") << "a 9px b 9px" << 1.25 << "a 11px b 11px";
    QTest::newRow("other units") << "font-size: 12pt; width: 50%;" << 2.0 << "font-size: 12pt; width: 50%;";
    QTest::newRow("empty") << "" << 1.25 << "";
}

void TestQssManager::scalesPixelSizes()
{
    QFETCH(QString, sheet);
    QFETCH(double, factor);
    QFETCH(QString, scaled);
    QCOMPARE(CQssManager::scalePixelSizes(sheet, factor), scaled);
}

void TestQssManager::adaptiveSheetHoldsEverySize_data()
{
    QTest::addColumn<QString>("path");
    for (const auto &theme : kThemes)
        QTest::newRow(theme.path) << QString::fromLatin1(theme.path);
}

// Only the adaptive sheet is scaled: a size a theme sheet sets and the
// adaptive sheet does not repeat stays unscaled next to scaled neighbours.
void TestQssManager::adaptiveSheetHoldsEverySize()
{
    QFETCH(QString, path);
    const QMap<QString, QString> adaptive = pixelSizes(resourceText(kAdaptive));
    const QMap<QString, QString> theme = pixelSizes(resourceText(path));
    // Sizes are compared one way: the adaptive sheet may hold more than the theme. The theme's raw
    // file is read, so light's rules count in the light row, not again under kraft. A missing key
    // gives an empty value, which no theme size equals.
    for (auto size = theme.cbegin(); size != theme.cend(); ++size)
        QVERIFY2(adaptive.value(size.key()) == size.value(),
                 qPrintable(size.key() + QLatin1String(": ") + size.value() + QLatin1String(" in the theme, ")
                            + adaptive.value(size.key(), QStringLiteral("nothing")) + QLatin1String(" adaptive")));
}

void TestQssManager::adaptiveSheetScaledAtOtherFactor()
{
    TestEnvironment::instance().setSetting(QStringLiteral("rheight"), 1000);
    TestEnvironment::instance().setSetting(QStringLiteral("dpiScale"), 1.25);
    // The settings must be written before init() reads them. Nothing sets the factor back, so the
    // slots after this one run at 1.25.
    DPIAdapter::instance()->init("/opt/quillory/QuilloryWriting");
    QCOMPARE(DPIAdapter::instance()->scale(), 1.25);

    CQssManager *manager = CQssManager::instance();
    // Composed at registration, the sheet has to be registered again to take up the new factor.
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    const QString adaptive = resourceText(kAdaptive);
    // Shows that there is something to scale, 12 x 1.25 = 15; otherwise a sheet left unscaled
    // could pass the comparison.
    QVERIFY(adaptive.contains(QLatin1String("12px")));
    const QString scaled = CQssManager::scalePixelSizes(adaptive, 1.25);
    QVERIFY(scaled.contains(QLatin1String("15px")));
    // The scaled part comes last, because among equal selectors Qt lets the later rule win.
    QCOMPARE(manager->styleSheet(STYLE_GREEN),
             resourceText(QStringLiteral(":/res/qss/green.qss")) + resourceText(kLogin) + scaled);
}

void TestQssManager::switchReachesWindowManager()
{
    CQssManager *manager = CQssManager::instance();
    QSignalSpy skinChanged(CUiManager::instance(), &CUiManager::sig_CleanCreationScroll);
    manager->applyStyle(manager->currentStyle());
    QCOMPARE(skinChanged.count(), 0);
    manager->applyStyle(STYLE_DARK);
    QCOMPARE(skinChanged.count(), 1);
    // A theme without a sheet changes nothing on screen but is still announced.
    manager->applyStyle(64);
    QCOMPARE(skinChanged.count(), 2);
    QCOMPARE(manager->currentStyle(), int(STYLE_DARK));
}

// An empty book-name field beside one holding its placeholder's words as
// typed text, through every theme in turn (the first polish and each new
// sheet): the placeholder is clearly fainter than what an author typed.
void TestQssManager::placeholdersStandBackFromTypedText()
{
    Dialog_CreateBook empty;
    Dialog_CreateBook typed;
    auto *hint = empty.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto *name = typed.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QVERIFY(hint && name && !hint->placeholderText().isEmpty());
    // With the same words in both fields, the difference in contrast comes from the text's colour
    // and not from its letters.
    name->setText(hint->placeholderText());
    for (const auto &theme : kThemes) {
        CQssManager::instance()->applyStyle(theme.style);
        const int placeholder = textContrast(hint);
        const int text = textContrast(name);
        // Less than three quarters, in whole numbers: with text at 200 a placeholder of 149 passes
        // (596 is below 600) and 150 fails. Above 0 means that the placeholder is drawn at all.
        QVERIFY2(placeholder * 4 < text * 3 && placeholder > 0,
                 qPrintable(QStringLiteral("theme %1: placeholder %2, text %3").arg(theme.style).arg(placeholder).arg(text)));
    }
}

QUILLORY_TEST_MAIN(TestQssManager)
#include "tst_qssmanager.moc"
