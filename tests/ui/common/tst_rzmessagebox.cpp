/*
 * Opens message boxes, acts on them as a user would, and checks the returned value, the button
 * names, the focus and the geometry. Since exec() and the static calls block until the box closes,
 * a test first queues its action with whenBoxIsModal() and then opens the box. The action runs
 * inside the box's own event loop and has to bring about its closing. Standard buttons are looked
 * up by their translated captions, so the translation is loaded before the first test.
 */
#include "testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "ui/common/rzmessagebox.h"

namespace {

using BoxAction = std::function<void(RzMessageBox *)>;

// Runs the action on the next message box that becomes modal, from the event
// loop of its exec().
void whenBoxIsModal(const BoxAction &action)
{
    // The timer has no parent and frees itself after the first hit. A call must be followed by a
    // box that becomes modal; otherwise the timer goes on polling and acts on a later one.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto *box = qobject_cast<RzMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stop before acting: the action may run a nested event loop, as the focus test does with
        // qWaitFor(), and a running timer would start it again. The deletion is deferred because
        // this code is being called from the timer's own signal.
        poll->stop();
        poll->deleteLater();
        action(box);
    });
    poll->start(10);
}

QPushButton *buttonWithText(RzMessageBox *box, const QString &text)
{
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// If the caption is missing, QVERIFY2 records the failure and leaves this helper, not the test
// that called it.
void clickButton(RzMessageBox *box, const QString &text)
{
    QPushButton *button = buttonWithText(box, text);
    QVERIFY2(button, qPrintable(text));
    QTest::mouseClick(button, Qt::LeftButton);
}

void sendMouse(QWidget *window, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, window->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

} // namespace

class TestRzMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void questionResults_data();
    void questionResults();
    void informationOk();
    void standardButtonsDefault();
    void captionObjectNames_data();
    void captionObjectNames();
    void emptyCaptionKeepsPositions();
    void defaultIndexWithoutButton();
    void defaultButtonHasFocus_data();
    void defaultButtonHasFocus();
    void dragMovesWithoutResizing();
};

void TestRzMessageBox::initTestCase()
{
    QVERIFY(TestEnvironment::loadTranslation());
}

// A caption button returns its position. Escape and closing the window share the value 512, while
// the title bar's button gives -1, so a caller that wants to catch every way of leaving has to
// handle both.
void TestRzMessageBox::questionResults_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("result");
    QTest::newRow("first caption") << 0 << 0;
    QTest::newRow("second caption") << 1 << 1;
    QTest::newRow("Escape") << 2 << 512;
    QTest::newRow("window closed") << 3 << 512;
    QTest::newRow("title bar close") << 4 << -1;
}

void TestRzMessageBox::questionResults()
{
    QFETCH(int, way);
    QFETCH(int, result);
    const QString cancel = RzMessageBox::tr("Cancel");
    whenBoxIsModal([way, cancel](RzMessageBox *box) {
        switch (way) {
        case 0:
            clickButton(box, QStringLiteral("Ok"));
            break;
        case 1:
            clickButton(box, cancel);
            break;
        case 2:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case 3:
            box->close();
            break;
        default:
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("btn_close_popup")), Qt::LeftButton);
            break;
        }
    });
    QCOMPARE(RzMessageBox::question(nullptr, QStringLiteral("Delete"), QStringLiteral("Delete the chapter?"),
                                    QStringLiteral("Ok"), cancel, 0),
             result);
}

void TestRzMessageBox::informationOk()
{
    QStringList captions;
    // The list can be captured by reference because information() doesn't return before the box is
    // closed.
    whenBoxIsModal([&captions](RzMessageBox *box) {
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            // Collects the visible buttons of the box itself. The title bar's close button has the
            // same name prefix and has to be left out by name, or the list would hold more than
            // the one caption expected below.
            if (button->objectName().startsWith(QLatin1String("btn")) && button->isVisibleTo(box)
                && button->objectName() != QLatin1String("btn_close_popup"))
                captions << button->text();
        }
        clickButton(box, QStringLiteral("确定"));
    });
    QCOMPARE(RzMessageBox::information(nullptr, QStringLiteral("Export"), QStringLiteral("Done"),
                                       QMessageBox::Ok, 0),
             int(QMessageBox::Ok));
    QCOMPARE(captions, QStringList{QStringLiteral("确定")});
}

void TestRzMessageBox::standardButtonsDefault()
{
    RzMessageBox box;
    box.addButton(QMessageBox::Ok);
    box.addButton(QMessageBox::Cancel);
    box.addButton(QMessageBox::NoButton);
    // Neither call may pick a default: NoButton stands for no button, and Save was not added to
    // this box.
    box.setDefaultButton(QMessageBox::NoButton);
    box.setDefaultButton(QMessageBox::Save);
    QPushButton *ok = buttonWithText(&box, QStringLiteral("确定"));
    QPushButton *cancel = buttonWithText(&box, QStringLiteral("取消"));
    QVERIFY(ok && cancel);
    // Cancel is named btnCancel, so a single btnConfirm means that adding NoButton created
    // nothing.
    QCOMPARE(box.findChildren<QPushButton *>(QStringLiteral("btnConfirm")).size(), 1);
    QVERIFY(!ok->isDefault());
    QVERIFY(!cancel->isDefault());

    box.setDefaultButton(QMessageBox::Cancel);
    QVERIFY(cancel->isDefault());
    // Return presses the default button, so the result of exec() shows that the default takes
    // effect and is not merely flagged.
    whenBoxIsModal([](RzMessageBox *shown) { QTest::keyClick(shown, Qt::Key_Return); });
    QCOMPARE(box.exec(), int(QMessageBox::Cancel));
}

// The name follows from the translated caption. 取消 is recognised as a refusal, while the
// untranslated Cancel is treated like Delete and gets the confirming name.
void TestRzMessageBox::captionObjectNames_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("objectName");
    QTest::newRow("translated Cancel") << QStringLiteral("取消") << QStringLiteral("btnCancel");
    QTest::newRow("translated No") << QStringLiteral("否") << QStringLiteral("btnCancel");
    QTest::newRow("translated Discard") << QStringLiteral("放弃") << QStringLiteral("btnCancel");
    QTest::newRow("untranslated Cancel") << QStringLiteral("Cancel") << QStringLiteral("btnConfirm");
    QTest::newRow("Delete") << QStringLiteral("Delete") << QStringLiteral("btnConfirm");
}

void TestRzMessageBox::captionObjectNames()
{
    QFETCH(QString, caption);
    QFETCH(QString, objectName);
    RzMessageBox box;
    QPushButton *button = box.addButton(caption);
    QVERIFY(button);
    QCOMPARE(button->objectName(), objectName);
    QCOMPARE(button->size(), QSize(92, 30));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
}

void TestRzMessageBox::emptyCaptionKeepsPositions()
{
    RzMessageBox box(2, QStringLiteral("Import"), QStringLiteral("Replace?"));
    // An empty caption yields no button and uses up no position, so Keep is 0 and Replace is 1. If
    // it took a place, Replace would return 2.
    QCOMPARE(box.addButton(QString()), static_cast<QPushButton *>(nullptr));
    box.addButton(QStringLiteral("Keep"));
    box.addButton(QStringLiteral("Replace"));
    whenBoxIsModal([](RzMessageBox *shown) { clickButton(shown, QStringLiteral("Replace")); });
    QCOMPARE(box.exec(), 1);
}

void TestRzMessageBox::defaultIndexWithoutButton()
{
    // The default position 5 lies past the two captions. The box must open all the same and return
    // 1 for B.
    whenBoxIsModal([](RzMessageBox *box) { clickButton(box, QStringLiteral("B")); });
    QCOMPARE(RzMessageBox::warning(nullptr, QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("A"),
                                   QStringLiteral("B"), 5),
             1);
}

void TestRzMessageBox::defaultButtonHasFocus_data()
{
    QTest::addColumn<bool>("information");
    QTest::addColumn<int>("result");
    QTest::newRow("information, no default button") << true << int(QMessageBox::Ok);
    QTest::newRow("question, first caption default") << false << 0;
}

// Space goes to the focused button: it must be a button of the box, never the
// title bar's close button.
void TestRzMessageBox::defaultButtonHasFocus()
{
    QFETCH(bool, information);
    QFETCH(int, result);
    QString focused;
    whenBoxIsModal([&focused](RzMessageBox *box) {
        // The box can be the modal widget a moment before it has the focus.
        if (!QTest::qWaitFor([box] { return box->focusWidget() != nullptr; })) {
            // Closing the box ends exec(). The recorded name stays empty, so the comparison with
            // btnConfirm fails instead of the test hanging.
            box->close();
            return;
        }
        QWidget *focus = box->focusWidget();
        focused = focus->objectName();
        // Space presses whichever button is focused, so the returned value backs up the name
        // recorded just before.
        QTest::keyClick(focus, Qt::Key_Space);
    });
    const int answer = information
        ? RzMessageBox::information(nullptr, QStringLiteral("Export"), QStringLiteral("Done"), QMessageBox::Ok, 0)
        : RzMessageBox::question(nullptr, QStringLiteral("Delete"), QStringLiteral("Delete the chapter?"),
                                 QStringLiteral("Ok"), RzMessageBox::tr("Cancel"), 0);
    QCOMPARE(focused, QStringLiteral("btnConfirm"));
    QCOMPARE(answer, result);
}

void TestRzMessageBox::dragMovesWithoutResizing()
{
    RzMessageBox box;
    box.move(200, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QRect before = box.frameGeometry();
    // The outer margin of the box belongs to the dialog itself: a press there
    // lies on the frameless edge band.
    const QPoint edge = before.topLeft() + QPoint(3, 60);
    // An edge press must move this box, not resize it. The whole box shifts by (40, 25) and keeps
    // its 380 by 180; a resize from the left edge would have changed the width.
    sendMouse(&box, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&box, QEvent::MouseMove, edge + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
    sendMouse(&box, QEvent::MouseButtonRelease, edge + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE(box.frameGeometry().topLeft(), before.topLeft() + QPoint(40, 25));
    QCOMPARE(box.size(), QSize(380, 180));
    // Without WA_SetCursor the box has no cursor of its own. If it does have one, it must be the
    // arrow and not a resize shape.
    QVERIFY(!box.testAttribute(Qt::WA_SetCursor) || box.cursor().shape() == Qt::ArrowCursor);
}

QUILLORY_TEST_MAIN(TestRzMessageBox)
#include "tst_rzmessagebox.moc"
