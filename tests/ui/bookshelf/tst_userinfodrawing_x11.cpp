#include "testmain.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>

#include "../../manager/localauthor.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "themesheets.h"
#include "ui/bookshelf/dialog_userinfo.h"
#include "ui/common/crzheadlabel.h"

// The user information dialog as the display shows it in the light, dark
// and green themes: every caption, the id, the nickname and both genders
// legible in the theme's colours, and the head image drawn. With
// QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// Pixels that stand out from the colour at the middle of the widget's
// bottom edge, its background.
int standingOut(const QImage &image)
{
    const QColor background = image.pixelColor(image.width() / 2, image.height() - 2);
    return contrastingPixels(image, background);
}
}

class TestUserInfoDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dialog_data();
    void dialog();

private:
    LocalAuthor m_author;
    QTranslator m_translator;
};

void TestUserInfoDrawing::initTestCase()
{
    QVERIFY(m_author.signIn(QStringLiteral("13800000051"), QStringLiteral("password-51")));
    TS_Author_Info &record = CPublicManager::instance()->authorInfo;
    record.uid = int(m_author.uid);
    record.authorName = QStringLiteral("笔名十一个字以内的");
    record.sex = QStringLiteral("F");
    registerThemeSheets();
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestUserInfoDrawing::dialog_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
    QTest::newRow("green") << int(STYLE_GREEN);
}

void TestUserInfoDrawing::dialog()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    Dialog_UserInfo dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(50);
    keep(screenshot(&dialog), QStringLiteral("userinfo-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    for (QLabel *label : dialog.findChildren<QLabel *>(QStringLiteral("labelCaption"))) {
        QVERIFY2(standingOut(screenshot(label)) > 10, qPrintable(label->text()));
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    }
    auto *id = dialog.findChild<QLabel *>(QStringLiteral("label_Id"));
    QVERIFY(standingOut(screenshot(id)) > 5);
    for (const char *name : {"radioButtonM", "radioButtonW"}) {
        auto *radio = dialog.findChild<QRadioButton *>(QLatin1String(name));
        QVERIFY2(standingOut(screenshot(radio)) > 10, name);
        QVERIFY2(radio->sizeHint().width() <= radio->width(), name);
    }
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("lineEditName"));
    QVERIFY(name->sizeHint().height() <= name->height());
    QVERIFY(distinctColours(screenshot(dialog.findChild<CRzHeadLabel *>(QStringLiteral("labelHeadImg")))) > 2);
    for (const char *button : {"btnConfirm", "btnCancel"})
        QVERIFY2(standingOut(screenshot(dialog.findChild<QPushButton *>(QLatin1String(button)))) > 10, button);
}

QUILLORY_TEST_MAIN(TestUserInfoDrawing)
#include "tst_userinfodrawing_x11.moc"
