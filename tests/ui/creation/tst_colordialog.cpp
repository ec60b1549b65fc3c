/*
 * Drives the colour dialog with synthetic mouse and key events and follows the chosen colour
 * through three places: the dialog's own areas, the author's settings in memory and the row in
 * tb_creation_conf. A pick changes the settings at once, while the database changes only on
 * confirm; closing puts the old value back in memory. init() makes memory and database agree on
 * #123456 before every test, so a difference between fontColor() and storedColour() shows how far
 * a pick has got. The last test opens the dialog through a dispatched message and checks that a
 * live editor follows.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/cmessagedispatcher.h"
#include "common/messageid.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/creation/sub/ccolordialog.h"
#include "ui/creation/sub/hcolorarea.h"
#include "ui/creation/sub/previewcolorarea.h"
#include "ui/creation/sub/svcolorarea.h"
#include "ui/creation/widget_creation_content.h"

using namespace bookjob;

// The colour dialog driven with the mouse over a real settings row: what a
// pick puts in the author's settings, what is saved and what is put back.

namespace {
QString &fontColor() { return CPublicManager::instance()->userConf.creation.fontColor; }

QString storedColour()
{
    return dbtest::scalar(QStringLiteral("select fontColor from tb_creation_conf where uid = %1").arg(kAuthor)).toString();
}

template <typename T>
T *area(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}
}

class TestColorDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void openingShowsTheColour();
    void squarePicks_data();
    void squarePicks();
    void stripTopIsRed();
    void closeRestores_data();
    void closeRestores();
    void restoreDefaultThenConfirm();
    void escapeKeepsItOpen();
    void greyStart();
    void editorFollowsEachPick();

private:
    std::unique_ptr<CColorDialog> open(const QString &colour);
};

void TestColorDialog::initTestCase()
{
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(COrvaneDb::instance()->init());
}

void TestColorDialog::init()
{
    CPublicManager::instance()->authorInfo.uid = kAuthor;
    // The reset also clears fontColor, so the colour is set after it, and the save comes last to
    // write that colour to the emptied table.
    CPublicManager::instance()->userConf.creation = T_CreationConf();
    fontColor() = QStringLiteral("#123456");
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_creation_conf")));
    QVERIFY(CJobManager::instance()->setCreationConf(&CPublicManager::instance()->userConf.creation, kAuthor));
}

// show() rather than exec() returns at once, leaving the test to send the events itself; the
// caller owns the dialog.
std::unique_ptr<CColorDialog> TestColorDialog::open(const QString &colour)
{
    std::unique_ptr<CColorDialog> dialog(new CColorDialog);
    dialog->setColor(QColor(colour));
    dialog->show();
    return dialog;
}

void TestColorDialog::openingShowsTheColour()
{
    auto dialog = open(QStringLiteral("#ff0000"));
    auto *strip = area<HColorArea>(dialog.get(), "hColorWgt");
    QCOMPARE(strip->hue(), 0);
    // x follows saturation and y runs down from full value: red has both at 255, giving x 255 and
    // y 0.
    QCOMPARE(area<SVColorArea>(dialog.get(), "svColorWgt")->marker(), QPoint(255, 0));
    QCOMPARE(area<PreviewColorArea>(dialog.get(), "widgetPreview")->color().name(), QStringLiteral("#ff0000"));
    QCOMPARE(fontColor(), QStringLiteral("#123456"));
    // The strip's marker sits at the bottom of the bar: black just above it.
    const QImage picture = strip->grab().toImage();
    QCOMPARE(picture.pixelColor(strip->width() - 2, HColorArea::kBarTop + strip->barHeight()).name(),
             QStringLiteral("#000000"));
}

void TestColorDialog::squarePicks_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("colour");
    QTest::newRow("top left") << QPoint(0, 0) << "#ffffff";
    // The square starts at pure green. The pick is clamped to the square, so (-20, -20) counts as
    // (0, 0): no saturation, full value, white.
    QTest::newRow("beyond the top left") << QPoint(-20, -20) << "#ffffff";
    // At y 255 the value is 0, which is black at any saturation, so x 128 does not matter.
    QTest::newRow("bottom edge") << QPoint(128, 255) << "#000000";
    QTest::newRow("top right") << QPoint(255, 0) << "#00ff00";
}

void TestColorDialog::squarePicks()
{
    QFETCH(QPoint, at);
    QFETCH(QString, colour);
    auto dialog = open(QStringLiteral("#00ff00"));
    QSignalSpy changes(dialog.get(), &CColorDialog::changeColor);
    auto *square = area<SVColorArea>(dialog.get(), "svColorWgt");
    QTest::mousePress(square, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(square, at);
    // The event is built by hand to carry the left button as held, which makes it a drag. The
    // press and this drag account for the two changes counted below.
    QMouseEvent drag(QEvent::MouseMove, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(square, &drag);
    QCOMPARE(fontColor(), colour);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(area<PreviewColorArea>(dialog.get(), "widgetPreview")->color().name(), colour);
    QCOMPARE(storedColour(), QStringLiteral("#123456"));
}

void TestColorDialog::stripTopIsRed()
{
    auto dialog = open(QStringLiteral("#00ff00"));
    auto *strip = area<HColorArea>(dialog.get(), "hColorWgt");
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, HColorArea::kBarTop));
    // Hue 360 and hue 0 are the same red but opposite ends of the bar; the strip keeps 360 here,
    // while opening on red gives 0 at the bottom.
    QCOMPARE(strip->hue(), 360);
    QCOMPARE(fontColor(), QStringLiteral("#ff0000"));
}

void TestColorDialog::closeRestores_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("custom colour") << "#123456";
    // Here the dialog opens on #123456 while the setting is empty, so the value put back cannot
    // come from the colour shown.
    QTest::newRow("none") << QString();
}

void TestColorDialog::closeRestores()
{
    QFETCH(QString, before);
    fontColor() = before;
    auto dialog = open(QStringLiteral("#123456"));
    auto *square = area<SVColorArea>(dialog.get(), "svColorWgt");
    QTest::mouseClick(square, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(area<HColorArea>(dialog.get(), "hColorWgt"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 100));
    // Without this check the comparison after closing would also pass if neither pick had reached
    // the settings.
    QVERIFY(fontColor() != before);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_close_popup")), Qt::LeftButton);
    QCOMPARE(fontColor(), before);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(storedColour(), QStringLiteral("#123456"));
}

void TestColorDialog::restoreDefaultThenConfirm()
{
    auto dialog = open(QStringLiteral("#123456"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnRe")), Qt::LeftButton);
    QVERIFY(fontColor().isEmpty());
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(storedColour(), QString());
}

void TestColorDialog::escapeKeepsItOpen()
{
    auto dialog = open(QStringLiteral("#123456"));
    // QDialog rejects on Escape by default, so staying visible shows that the dialog handles the
    // key itself.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QCOMPARE(fontColor(), QStringLiteral("#123456"));
}

// A grey has no hue: the strip's marker sits just below the bar and the
// square shows no colour, white from edge to edge along its top.
void TestColorDialog::greyStart()
{
    auto dialog = open(QStringLiteral("#808080"));
    auto *strip = area<HColorArea>(dialog.get(), "hColorWgt");
    QCOMPARE(strip->hue(), -1);
    const QImage stripPicture = strip->grab().toImage();
    QCOMPARE(stripPicture.pixelColor(strip->width() - 2, HColorArea::kBarTop + strip->barHeight()).name(),
             QStringLiteral("#000000"));
    const QImage square = area<SVColorArea>(dialog.get(), "svColorWgt")->grab().toImage();
    // Steps of 15 from 0 reach 255 exactly, so both edges are sampled.
    for (int x = 0; x < 256; x += 15)
        QCOMPARE(square.pixelColor(x, 0).name(), QStringLiteral("#ffffff"));
    QCOMPARE(fontColor(), QStringLiteral("#123456"));
}

void TestColorDialog::editorFollowsEachPick()
{
    QVERIFY(resetBooks());
    const int book = insertBook(0);
    QVERIFY(insertChapter(book, insertVolume(book, 0, 1), 0, 1) > 0);
    T_Book *loaded = loadBook(book);
    QVERIFY(loaded && CJobManager::instance()->chapterList(loaded));
    Widget_Creation_Content editor;
    editor.show();
    editor.showChapter(loaded, CPublicManager::instance()->getChapter(book, 1), false);
    editor.stopCreationTimer();
    QStringList seen;
    // The answer is set up before the message is posted, because the modal dialog holds up that
    // call until it is closed. Both picks give the same colour at whatever hue the dialog opens:
    // (-1, -1) clamps to white, and y 255 is black.
    answerModal<CColorDialog>([&](CColorDialog *dialog) {
        auto *square = area<SVColorArea>(dialog, "svColorWgt");
        QTest::mouseClick(square, Qt::LeftButton, Qt::NoModifier, QPoint(-1, -1));
        seen << editor.textColor().name();
        QTest::mouseClick(square, Qt::LeftButton, Qt::NoModifier, QPoint(0, 255));
        seen << editor.textColor().name();
        clickAnswer(dialog, QStringLiteral("确认"));
    });
    CMessageDispatcher::Instance()->PostRzMessage(MsgOpenFontColor, QVariant());
    // The extra parentheses keep the commas in the list from splitting the macro's arguments.
    QCOMPARE(seen, (QStringList{QStringLiteral("#ffffff"), QStringLiteral("#000000")}));
    QCOMPARE(storedColour(), QStringLiteral("#000000"));
}

QUILLORY_TEST_MAIN(TestColorDialog)
#include "tst_colordialog.moc"
