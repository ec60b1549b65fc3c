/*
 * Drives the name generator through its own buttons and compares the names in its list with every
 * name the stored lists can yield. Before each test init() refills the name table, opens the
 * writing window and then the generator by its hot key, so each test starts with twenty names
 * already drawn. Names are drawn at random, so the tests compute the set of possible names and
 * check membership instead of an order. A change to the table counts only once the name cache is
 * cleared, which setList() does together with the write.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include "dbtestutil.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/float_tips.h"
#include "ui/creation/random/crandomnamedelegate.h"
#include "ui/creation/random/widget_randomname.h"
#include "writingwindow_fixture.h"

// The name generator as the author uses it from the writing window: F4
// opens it, a category and its options choose the lists, "随机生成" draws
// twenty names and a click copies one. The name lists are the test's own,
// small enough that every name a category can give is known.

namespace {
using Names = QStringList;

// Keyed by the type column of the table, with the names of one list separated by commas. For
// Chinese persons 1 and 2 are the surnames, 3 and 5 the male given names of one and two
// characters, 4 and 6 the female ones.
const QMap<int, QString> kLists = {
    {1, QStringLiteral("赵,钱")},     {2, QStringLiteral("欧阳")},    {3, QStringLiteral("明,亮")},
    {4, QStringLiteral("花")},        {5, QStringLiteral("建国")},    {6, QStringLiteral("美丽")},
    {7, QStringLiteral("田中")},      {8, QStringLiteral("太郎")},    {9, QStringLiteral("花子")},
    {10, QStringLiteral("Smith,Brown")}, {11, QStringLiteral("John")}, {12, QStringLiteral("Mary")},
    {13, QStringLiteral("伦敦")},     {14, QStringLiteral("堡")},     {15, QStringLiteral("青山")},
    {16, QStringLiteral("镇,村")},    {17, QStringLiteral("幻境")},   {18, QStringLiteral("火球术")},
    {19, QStringLiteral("降龙掌")},   {20, QStringLiteral("九天诀")},
};

// Every joining of a first and a second part.
Names joined(const Names &first, const Names &second, const QString &between = QString())
{
    // Three surnames and three given names make nine entries, in the order of the first list.
    Names all;
    for (const QString &a : first) {
        for (const QString &b : second)
            all.append(a + between + b);
    }
    return all;
}

// Lists 1 and 2 together: a drawn name may begin with a surname from either.
const Names kChineseSurnames{QStringLiteral("赵"), QStringLiteral("钱"), QStringLiteral("欧阳")};
// Stands between given name and surname of western persons, who are written given name first.
const QString kDot = QStringLiteral("\u00b7");

// An icon as a header draws it; a file as such an icon.
QImage picture(const QIcon &icon)
{
    // Images can be compared pixel by pixel, which pixmaps cannot. Both sides pass through the
    // same size of 16 by 16, so a button's icon and a file are comparable; a missing file gives a
    // null image.
    return icon.pixmap(16, 16).toImage();
}

QImage picture(const QString &file)
{
    return picture(QIcon(file));
}

// The rows of the centre column a category shows.
const QStringList kRows{"lineEdit", "widgetFamily", "widgetNumber", "widgetSex", "widgetCondition"};
}

class TestRandomNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void categoriesDrawTheirLists_data();
    void categoriesDrawTheirLists();
    void typedTextInEveryName_data();
    void typedTextInEveryName();
    void sexAndLength_data();
    void sexAndLength();
    void surnameButtonsFillTheFieldOnly_data();
    void surnameButtonsFillTheFieldOnly();
    void emptyListsGiveNoNames_data();
    void emptyListsGiveNoNames();
    void groupHeadersFoldTheirLists();
    void clickCopiesTheName();
    void darkThemeDrawsDark();
    void closingKeepsTheState();

private:
    // Answers null when the window does not exist or does not become visible.
    Widget_RandomName *openWindow();
    template<typename T> T *child(const QString &name) const { return m_window->findChild<T *>(name); }
    // Pressed near the top left corner: a radio button stretched beyond its text reacts only on
    // its mark and text, which its centre may miss.
    void click(const QString &name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton, {}, QPoint(4, 4)); }
    Names shownNames() const;
    bool setList(int type, const QString &names);
    static void verifyAllIn(const Names &names, const Names &possible);

    WritingWindowFixture m_fixture;
    // Found among the children of the writing window's content and not owned here.
    Widget_RandomName *m_window = nullptr;
};

void TestRandomNames::initTestCase()
{
    CQssManager *qss = CQssManager::instance();
    qss->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    qss->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(m_fixture.start());
}

void TestRandomNames::init()
{
    QVERIFY(m_fixture.reset(1));
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_people")}));
    // All lists are stored before the window opens, because opening it already draws the first
    // names.
    for (auto it = kLists.begin(); it != kLists.end(); ++it)
        QVERIFY(setList(it.key(), it.value()));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    QVERIFY(m_fixture.open(m_fixture.book));
    m_window = openWindow();
    QVERIFY(m_window);
}

void TestRandomNames::cleanup()
{
    // Still null when init() failed before the generator was opened.
    if (m_window)
        m_window->close();
    m_window = nullptr;
    m_fixture.finish();
}

// The lists are read at their first use: the cached ones go with the rows.
bool TestRandomNames::setList(int type, const QString &names)
{
    CPublicManager::instance()->nameCache.clear();
    // The old row goes first, so each type has one row. If the deletion fails nothing is inserted
    // and the answer is false.
    return dbtest::exec(QStringLiteral("DELETE FROM tb_people WHERE type = %1").arg(type))
        && dbtest::exec(QStringLiteral("INSERT INTO tb_people (type, name) VALUES (%1, '%2')").arg(type).arg(names));
}

Widget_RandomName *TestRandomNames::openWindow()
{
    // The press is handed over as a signal, the way the writing window gets its hot keys. The
    // event lives on the stack, so it is valid only until the signal returns.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&f4);
    auto *window = WritingWindowFixture::creation()->getContentWidget()->findChild<Widget_RandomName *>();
    if (!window || !QTest::qWaitFor([window] { return window->isVisible(); }))
        return nullptr;
    return window;
}

Names TestRandomNames::shownNames() const
{
    // Read from the model, so names scrolled out of sight are included.
    QAbstractItemModel *model = child<QListView>("listView")->model();
    Names names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

void TestRandomNames::verifyAllIn(const Names &names, const Names &possible)
{
    // Twenty names whatever the length of the lists, so repeats are expected: where only one name
    // is possible it must appear twenty times.
    QCOMPARE(names.size(), 20);
    for (const QString &name : names)
        QVERIFY2(possible.contains(name), qPrintable(name));
}

// rowsShown lists the rows that must be visible, all others in kRows must be hidden. An empty
// surnameButton means that the button's text is not checked.
void TestRandomNames::categoriesDrawTheirLists_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("rowsShown");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("surnameButton");
    QTest::addColumn<Names>("possible");
    using W = Widget_RandomName;
    const QString random = W::tr("RandomSurname");
    const QString suffix = W::tr("RandomSuffix");
    // Nothing is picked for sex or length, and the possible names hold both male lists: the window
    // starts with male names of any length.
    QTest::newRow("chinese persons")
        << "btnChineseName" << QStringList{"lineEdit", "widgetFamily", "widgetNumber", "widgetSex"} << W::tr("Family")
        << QString() << joined(kChineseSurnames, {"明", "亮", "建国"});
    // Given name, dot, surname; the one male given name and two surnames allow two names.
    QTest::newRow("western persons") << "btnEnglishName" << QStringList{"lineEdit", "widgetSex", "widgetCondition"}
                                     << W::tr("Family") << random << joined({"John"}, {"Smith", "Brown"}, kDot);
    // Surname first and nothing between the parts, unlike the western names.
    QTest::newRow("japanese persons") << "btnJapanesName" << QStringList{"lineEdit", "widgetSex", "widgetCondition"}
                                      << W::tr("Family") << random << Names{"田中太郎"};
    // A stem from list 15 followed by a suffix from list 16.
    QTest::newRow("chinese places") << "btnChineseToponym" << QStringList{"lineEdit", "widgetCondition"}
                                    << W::tr("Toponym Suffix") << suffix << Names{"青山镇", "青山村"};
    QTest::newRow("western places") << "btnWestToponym" << QStringList{"lineEdit", "widgetCondition"}
                                    << W::tr("Toponym Suffix") << suffix << Names{"伦敦堡"};
    // Names of this kind come whole from one list, so no row applies and even the text field is
    // hidden.
    QTest::newRow("fantasy places, no suffix")
        << "btnFntsyToponym" << QStringList() << W::tr("Toponym Bizarre") << QString() << Names{"幻境"};
    QTest::newRow("fantasy techniques") << "btnGongQh" << QStringList() << W::tr("Gong Bizarre") << QString()
                                        << Names{"火球术"};
    QTest::newRow("wuxia techniques") << "btnGongWx" << QStringList() << W::tr("Gong Dragon") << QString()
                                      << Names{"降龙掌"};
    QTest::newRow("xuanhuan techniques") << "btnGongXh" << QStringList() << W::tr("Gong Fantasy") << QString()
                                         << Names{"九天诀"};
}

// From another category with text typed: the field is emptied, the
// category's rows and label are shown and twenty of its names drawn.
void TestRandomNames::categoriesDrawTheirLists()
{
    QFETCH(QString, button);
    QFETCH(QStringList, rowsShown);
    QFETCH(QString, label);
    QFETCH(QString, surnameButton);
    QFETCH(Names, possible);
    // The lists of these two groups are folded at the start, and their category buttons must be
    // visible before the mouse can press them.
    child<QPushButton>("btnToponym")->click();
    child<QPushButton>("btnGong")->click();
    // Starts from a category other than the tested one, so that the press below is a real change.
    click(button == "btnChineseName" ? "btnWestToponym" : "btnChineseName");
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("旧"));
    click(button);
    QVERIFY(child<QPushButton>(button)->isChecked());
    // Checked both ways: a row that should be hidden but is shown fails as well.
    for (const QString &row : kRows)
        QVERIFY2(child<QWidget>(row)->isVisible() == rowsShown.contains(row), qPrintable(row));
    QCOMPARE(child<QLabel>("labelName")->text(), label);
    if (!surnameButton.isEmpty())
        QCOMPARE(child<QPushButton>("btnSurname")->text(), surnameButton);
    QCOMPARE(child<QLineEdit>("lineEdit")->text(), QString());
    verifyAllIn(shownNames(), possible);
    // The names above came with the change of category alone; the button has to draw from the same
    // lists.
    click("btnConfirm");
    verifyAllIn(shownNames(), possible);
}

void TestRandomNames::typedTextInEveryName_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Names>("possible");
    // The typed text takes the place of the drawn surname and the given names still come from the
    // lists.
    QTest::newRow("chinese surname") << "btnChineseName" << "诸葛" << joined({"诸葛"}, {"明", "亮", "建国"});
    QTest::newRow("western surname") << "btnEnglishName" << "Lee" << Names{"John" + kDot + "Lee"};
    QTest::newRow("japanese surname") << "btnJapanesName" << "山本" << Names{"山本太郎"};
    QTest::newRow("chinese suffix") << "btnChineseToponym" << "城" << Names{"青山城"};
    QTest::newRow("western suffix") << "btnWestToponym" << "港" << Names{"伦敦港"};
    // Eight letters are committed and six remain, so the names must end in Abcdef.
    QTest::newRow("longer than six is cut") << "btnEnglishName" << "Abcdefgh" << Names{"John" + kDot + "Abcdef"};
}

void TestRandomNames::typedTextInEveryName()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(Names, possible);
    click(button);
    // As an input method commits it; longer than the field takes.
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(child<QLineEdit>("lineEdit"), &commit);
    click("btnConfirm");
    verifyAllIn(shownNames(), possible);
}

void TestRandomNames::sexAndLength_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("length");
    QTest::addColumn<Names>("possible");
    // One character limits the given names to list 3, two characters to list 5. Without a limit
    // both lists of the chosen sex are used, as the first female row shows.
    QTest::newRow("male, one character")
        << "btnChineseName" << "radioButton_man" << "radioButton_one" << joined(kChineseSurnames, {"明", "亮"});
    QTest::newRow("male, two characters")
        << "btnChineseName" << "radioButton_man" << "radioButton_two" << joined(kChineseSurnames, {"建国"});
    QTest::newRow("female, any length")
        << "btnChineseName" << "radioButton_women" << "radioButton_unlimited" << joined(kChineseSurnames, {"花", "美丽"});
    QTest::newRow("female, one character")
        << "btnChineseName" << "radioButton_women" << "radioButton_one" << joined(kChineseSurnames, {"花"});
    // The length was picked for Chinese names: elsewhere it does nothing.
    QTest::newRow("western female, one character picked before")
        << "btnEnglishName" << "radioButton_women" << "radioButton_one" << joined({"Mary"}, {"Smith", "Brown"}, kDot);
    QTest::newRow("japanese female") << "btnJapanesName" << "radioButton_women" << "radioButton_two"
                                     << Names{"田中花子"};
}

void TestRandomNames::sexAndLength()
{
    QFETCH(QString, button);
    QFETCH(QString, sex);
    QFETCH(QString, length);
    QFETCH(Names, possible);
    // Sex and length are picked first, while the window still shows the Chinese persons it opens
    // with: the length buttons are hidden in every other category tested here.
    click(length);
    click(sex);
    click(button);
    QCOMPARE(child<QRadioButton>(length)->isVisible(), button == "btnChineseName");
    // No press on the generate button is needed; the names shown must already follow the options.
    verifyAllIn(shownNames(), possible);
}

// The same button draws a surname or a place suffix, depending on the category; Chinese persons
// have one button for each kind of surname instead.
void TestRandomNames::surnameButtonsFillTheFieldOnly_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Names>("possible");
    QTest::newRow("one-character surname") << "btnChineseName" << "btnSingle" << Names{"赵", "钱"};
    QTest::newRow("compound surname") << "btnChineseName" << "btnDouble" << Names{"欧阳"};
    QTest::newRow("western surname") << "btnEnglishName" << "btnSurname" << Names{"Smith", "Brown"};
    QTest::newRow("japanese surname") << "btnJapanesName" << "btnSurname" << Names{"田中"};
    QTest::newRow("chinese suffix") << "btnChineseToponym" << "btnSurname" << Names{"镇", "村"};
    QTest::newRow("western suffix") << "btnWestToponym" << "btnSurname" << Names{"堡"};
}

// The drawn text replaces what was typed; the names stay until the next
// generation, which uses it.
void TestRandomNames::surnameButtonsFillTheFieldOnly()
{
    QFETCH(QString, category);
    QFETCH(QString, button);
    QFETCH(Names, possible);
    // Unfolds the places, so that the rows with a place category can press its button.
    child<QPushButton>("btnToponym")->click();
    click(category);
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("旧"));
    // Taken after the change of category, which draws names itself, and before the surname button.
    const Names before = shownNames();
    click(button);
    const QString drawn = child<QLineEdit>("lineEdit")->text();
    QVERIFY2(possible.contains(drawn), qPrintable(drawn));
    QCOMPARE(shownNames(), before);
    click("btnConfirm");
    // The drawn part is now in the field and must be in each name: after a compound surname from
    // list 2, every name holds it.
    for (const QString &name : shownNames())
        QVERIFY2(name.contains(drawn), qPrintable(name));
}

void TestRandomNames::emptyListsGiveNoNames_data()
{
    QTest::addColumn<QString>("storedAs");
    QTest::newRow("no row") << QString();
    QTest::newRow("an empty row") << QStringLiteral("");
}

// With the surname and male given-name lists empty: no names, and the
// surname buttons leave the field as it was (empty after the Chinese ones).
void TestRandomNames::emptyListsGiveNoNames()
{
    QFETCH(QString, storedAs);
    // Surnames and male given names of the two person categories used below. The female lists stay
    // filled, so names appearing here would show that the chosen sex is ignored.
    for (const int type : {1, 2, 3, 5, 10, 11}) {
        QVERIFY(dbtest::exec(QStringLiteral("DELETE FROM tb_people WHERE type = %1").arg(type)));
        // A null value stands for the case without a row and leaves the type deleted.
        if (!storedAs.isNull())
            QVERIFY(setList(type, storedAs));
    }
    // Needed for the case without a row, where setList() is not called and the lists read at
    // opening would still be cached.
    CPublicManager::instance()->nameCache.clear();
    // Emptying the table does not touch what is shown: the names drawn at opening stay until the
    // next generation.
    QCOMPARE(shownNames().size(), 20);
    click("btnConfirm");
    QCOMPARE(shownNames(), Names());
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("旧"));
    click("btnSingle");
    // With no surname to draw, the Chinese button clears the typed text, while the western one
    // below leaves it.
    QCOMPARE(child<QLineEdit>("lineEdit")->text(), QString());
    click("btnEnglishName");
    QCOMPARE(shownNames(), Names());
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("Old"));
    click("btnSurname");
    QCOMPARE(child<QLineEdit>("lineEdit")->text(), QStringLiteral("Old"));
    // A typed surname gives no names without given names either.
    click("btnConfirm");
    QCOMPARE(shownNames(), Names());
}

void TestRandomNames::groupHeadersFoldTheirLists()
{
    const QImage down = picture(QStringLiteral(":/res/skin/light/creation/arrow_down.png"));
    const QImage left = picture(QStringLiteral(":/res/skin/light/creation/arrow_left.png"));
    // Reads the button's icon at each call, so the same header can be compared before and after a
    // press.
    const auto icon = [this](const char *header) { return picture(child<QPushButton>(header)->icon()); };
    // Two missing or two equal pictures would let the comparisons below pass without proving
    // anything.
    QVERIFY(!down.isNull() && !left.isNull() && down != left);
    QVERIFY(child<QPushButton>("btnName")->isChecked());
    QVERIFY(child<QWidget>("widgetName")->isVisible());
    QVERIFY(!child<QWidget>("widgetToponym")->isVisible());
    QVERIFY(!child<QWidget>("widgetGong")->isVisible());
    QCOMPARE(icon("btnName"), down);
    QCOMPARE(icon("btnToponym"), left);

    click("btnToponym");
    QVERIFY(child<QPushButton>("btnToponym")->isChecked());
    QVERIFY(child<QWidget>("widgetToponym")->isVisible());
    QCOMPARE(icon("btnToponym"), down);
    // This press folds the names, so opening the places had left them open: the groups fold
    // independently of each other.
    click("btnName");
    QVERIFY(!child<QPushButton>("btnName")->isChecked());
    QVERIFY(!child<QWidget>("widgetName")->isVisible());
    QCOMPARE(icon("btnName"), left);
    // Folding changes neither the category nor the names.
    QVERIFY(child<QPushButton>("btnChineseName")->isChecked());
    QCOMPARE(child<QLabel>("labelName")->text(), QStringLiteral("姓氏"));
}

// A press on a name copies exactly its text and shows the tip centred
// above it; the press also selects it.
void TestRandomNames::clickCopiesTheName()
{
    auto *list = child<QListView>("listView");
    // The fourth name, so that a copy of the first one would not pass unnoticed when the two
    // differ.
    const QModelIndex index = list->model()->index(3, 0);
    const QRect cell = list->visualRect(index);
    // The cell must lie wholly in view, or the press at its centre could miss it.
    QVERIFY(list->viewport()->rect().contains(cell));
    // Emptied first, so the text found afterwards can only come from the press.
    QApplication::clipboard()->clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(QApplication::clipboard()->text(), index.data().toString());
    QVERIFY(list->selectionModel()->isSelected(index));
    Float_Tips *tip = nullptr;
    // The tip is a window of its own and not a child of the generator, so it is searched among the
    // top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Float_Tips *>(widget))
            tip = found;
    }
    QVERIFY(tip);
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(tip->findChild<QLabel *>("label")->text(), CRandomNameDelegate::tr("Copyed"));
    // The tip's geometry is in screen coordinates, so the middle of the cell's upper edge is
    // mapped there too.
    const QPoint top = list->viewport()->mapToGlobal(QPoint(cell.center().x(), cell.top()));
    // QRect::bottom() is the last row inside: a tip at y 100 with height 30 has bottom 129, and
    // the cell must begin at 130.
    QCOMPARE(tip->geometry().bottom() + 1, top.y());
    // Centres are whole pixels, so an even width may shift them by one.
    QVERIFY(qAbs(tip->geometry().center().x() - top.x()) <= 1);
    // The tip is a separate window and would otherwise stay for the search of a later test.
    tip->close();
}

// The theme changed while the window is open: dark header pictures and
// the dark row's colours for names, selected or not.
void TestRandomNames::darkThemeDrawsDark()
{
    CUiManager::instance()->changeSkin(STYLE_DARK);
    const QImage down = picture(QStringLiteral(":/res/skin/dark/creation/arrow_down.png"));
    QVERIFY(!down.isNull());
    QCOMPARE(picture(child<QPushButton>("btnName")->icon()), down);
    auto *list = child<QListView>("listView");
    list->setCurrentIndex(list->model()->index(0, 0));
    // Taken from the viewport, the origin visualRect() uses, so the rectangles need no mapping.
    const QImage drawn = list->viewport()->grab().toImage();
    const QRect selected = list->visualRect(list->model()->index(0, 0));
    const QRect plain = list->visualRect(list->model()->index(1, 0));
    // Two pixels in from the corner lies the row's background, away from the text.
    QCOMPARE(drawn.pixelColor(selected.topLeft() + QPoint(2, 2)), QColor("#616161"));
    // Looks for one pixel of exactly that colour. The blended edges of letters do not match, so
    // the inside of a stroke has to supply it.
    const auto holds = [&drawn](const QRect &area, const QColor &colour) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (drawn.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(holds(selected, QColor("#FFFFFF")));
    QVERIFY(holds(plain, QColor("#999999")));
    // The background of the selected row must not spread to its neighbour.
    QVERIFY(!holds(plain, QColor("#616161")));
    CUiManager::instance()->changeSkin(STYLE_LIGHT);
}

// Closed and opened again: the same window with its category, typed text
// and names.
void TestRandomNames::closingKeepsTheState()
{
    // Not the category the window opens with, so a window built anew could not pass for the old
    // one.
    click("btnEnglishName");
    child<QLineEdit>("lineEdit")->setText(QStringLiteral("Lee"));
    click("btnConfirm");
    const Names names = shownNames();
    m_window->findChild<CBaseTitleBar *>()->sig_close();
    QVERIFY(!m_window->isVisible());
    // The same pointer as before: closing only hides the window, and the hot key shows it again.
    QCOMPARE(openWindow(), m_window);
    QVERIFY(child<QPushButton>("btnEnglishName")->isChecked());
    QCOMPARE(child<QLineEdit>("lineEdit")->text(), QStringLiteral("Lee"));
    QCOMPARE(shownNames(), names);
    click("btnConfirm");
    // The kept surname still takes effect: with one male given name in the list every name must be
    // the same.
    verifyAllIn(shownNames(), {"John" + kDot + "Lee"});
}

QUILLORY_TEST_MAIN(TestRandomNames)
#include "tst_randomnames.moc"
