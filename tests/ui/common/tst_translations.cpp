#include "testmain.h"

#include <QCoreApplication>

// The catalogue is looked up by context and exact source text, so a typo in
// either leaves the English key on screen without any warning. These are the
// texts an author meets first after signing in.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void translated_data();
    void translated();
};

void TestTranslations::initTestCase()
{
    QVERIFY(TestEnvironment::loadTranslation());
}

void TestTranslations::translated_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");

    const auto row = [](const char *context, const char *source, const char *translation) {
        QTest::addRow("%s: %s", context, source)
            << QString::fromUtf8(context) << QString::fromUtf8(source) << QString::fromUtf8(translation);
    };
    row("RzMessageBox", "OK", "确定");
    row("RzMessageBox", "Save", "确定");
    row("RzMessageBox", "Open", "打开");
    row("RzMessageBox", "Cancel", "取消");
    // A caller's own Cancel only counts as the negative button of a message
    // box when it translates exactly as the message box's Cancel does.
    row("Widget_BookShelfList", "Cancel", "取消");
    row("Dialog_Unlock", "Cancel", "取消");
    row("Dialog_CreateBook", "Cancel", "取消");

    row("Widget_Bookshelf", "Quillory Writing", "羽笺写作");
    row("Widget_Bookshelf", "Currently locked", "客户端已锁定");
    row("Widget_Creation", "Quillory Writing", "羽笺写作");
    row("Widget_Creation_Content", "Currently locked", "客户端已锁定");

    row("CUiManager", "Main Client", "主界面");
    row("CUiManager", "Quick", "退出");
    row("CUiManager", "Client opens locked", "客户端开启锁定");
    row("CUiManager", "turn off the full screen by pressing esc key.", "esc退出全屏");

    row("CBookVolumeController", "Creater Chapter", "创建新章");
    row("CBookVolumeController", "Creat Volume", "创建新卷");
    row("CBookVolumeController", "Import", "导入章节");
    row("CBookVolumeController", "export cur", "导出本卷");
    row("CBookVolumeController", "save local", "请选择保存的位置");
    row("CBookJobManager", "save local", "请选择保存的位置");
    row("COutlineModel", "create failed", "创建失败");
    row("BookSearchDlg", "Search in Book", "全书搜索");
    row("BookSearchDlg", "The chapter \"%1\" could not be saved", "章节“%1”保存失败");
}

void TestTranslations::translated()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), translation);
}

QUILLORY_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
