/*
 * Puts the dialog into three states under two themes and checks that its parts are visible and
 * stand out in a screenshot, which catches a picture or text lost against its background. The
 * styles, the local service and the translation are set up once; each row then applies its style,
 * builds a dialog and, except for the offer, calls update() to move it on. A stalled address holds
 * the download view, and an address without a file name leads to the failed one.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

#include "db/corvanedb.h"
#include "manager/cqssmanager.h"
#include "remote/apirecords_update.h"
#include "screenshots.h"
#include "statefulwritingservice.h"
#include "testmain.h"
#include "ui/common/dialog_updateonline.h"

// The online update dialog as the display shows it in the light and the
// dark theme: the offer, the download under way and a failed check. With
// QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// Null for a missing widget and for a hidden one alike, so one QVERIFY covers both. A widget
// inside a hidden parent counts as hidden.
QWidget *shown(QWidget *dialog, const char *name)
{
    QWidget *widget = dialog->findChild<QWidget *>(QLatin1String(name));
    return widget && widget->isVisible() ? widget : nullptr;
}
}

class TestUpdateOnlineDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void states_data();
    void states();

private:
    // Declared before the service, so it is destroyed after it: the service's state file lies in
    // this folder.
    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    QTranslator m_translator;
};

void TestUpdateOnlineDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(COrvaneDb::instance()->init());
    m_service.reset(new StatefulWritingService(m_dir.filePath(QStringLiteral("state.db"))));
    QVERIFY(m_service->isListening());
    // The download never ends: the progress view stays up.
    ServiceFault stall;
    stall.kind = ServiceFault::Kind::Stall;
    stall.remaining = 1000;
    // Must equal the path that states() puts into the offer, or the stall does not apply.
    m_service->setFault(QStringLiteral("/files/update/stalled.sh"), stall);
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

// Runs after each row, failed ones included, so the dark style does not outlast its row.
void TestUpdateOnlineDrawing::cleanup()
{
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestUpdateOnlineDrawing::states_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("state");
    // Two themes with three states make six rows, from light-offer to dark-failed. The row name
    // also names the kept picture.
    for (const auto &theme : {qMakePair(QStringLiteral("light"), int(STYLE_LIGHT)), qMakePair(QStringLiteral("dark"), int(STYLE_DARK))}) {
        for (const char *state : {"offer", "download", "failed"})
            QTest::newRow(qPrintable(theme.first + QLatin1Char('-') + QLatin1String(state))) << theme.second << QString::fromLatin1(state);
    }
}

void TestUpdateOnlineDrawing::states()
{
    QFETCH(int, style);
    QFETCH(QString, state);
    CQssManager::instance()->applyStyle(style);
    // The dialog is given the address of this record, so it is declared first and outlives the
    // dialog.
    TS_UpdateOnline offer;
    offer.status = 1;
    offer.name = QStringLiteral("羽笺写作 v2.1.0");
    offer.updateLog = QStringLiteral("1. 新增冲突章节的合并对话框。\n2. 修复长章节查找时的卡顿。\n3. 状态栏在窄窗口中完整显示。");
    offer.url = m_service->baseUrl()
                + (state == QLatin1String("failed") ? QStringLiteral("/files/update/") : QStringLiteral("/files/update/stalled.sh"));
    Dialog_UpdateOnline dialog(&offer);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // This is the dialog's own update(), which starts the download. Called through a QWidget
    // pointer it would only ask for a repaint.
    if (state != QLatin1String("offer"))
        dialog.update();
    // The failure arrives through the event loop, so the close button is waited for.
    if (state == QLatin1String("failed"))
        QTRY_VERIFY(shown(&dialog, "btn_close_popup"));
    QTest::qWait(0);
    // Kept ahead of the checks, so the picture of a failing row is there to look at.
    keep(screenshot(&dialog), QStringLiteral("updateonline-%1").arg(QTest::currentDataTag()));

    QVERIFY(contrastingPixels(screenshot(dialog.findChild<QWidget *>(QStringLiteral("labelPixmap")))) > 200);
    // The dialog has one picture for the offer and another shared by the download and the failure.
    const char *picture = state == QLatin1String("offer") ? "updateonline_lb_pic1" : "updateonline_lb_pic2";
    QVERIFY(shown(&dialog, picture));
    QVERIFY(contrastingPixels(screenshot(shown(&dialog, picture))) > 20);
    if (state == QLatin1String("offer")) {
        QVERIFY(contrastingPixels(screenshot(shown(&dialog, "updateonline_lb_version"))) > 20);
        QVERIFY(contrastingPixels(screenshot(shown(&dialog, "updateonline_text"))) > 200);
    } else {
        QVERIFY(shown(&dialog, "updateonline_lbProgress"));
    }
    if (state == QLatin1String("download"))
        QVERIFY(shown(&dialog, "updateonline_progressBar"));
    // The reason for the failure stands in the progress label, so here its text must be readable
    // as well as present.
    if (state == QLatin1String("failed"))
        QVERIFY(contrastingPixels(screenshot(shown(&dialog, "updateonline_lbProgress"))) > 20);
}

QUILLORY_TEST_MAIN(TestUpdateOnlineDrawing)
#include "tst_updateonlinedrawing_x11.moc"
