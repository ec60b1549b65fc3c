#ifndef WIDGET_RANDOMNAME_H
#define WIDGET_RANDOMNAME_H

#include <QWidget>

class CBaseTitleBar;
class CJobManager;
class CQssManager;
class CUiManager;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStringListModel;
class QVBoxLayout;

// The writing window's name generator: names of persons, places and
// techniques drawn from the stored name lists, twenty at a click; a click
// on a name copies it. A child window of the editor area; closing only hides
// it, and its category, options and names stay for the next showing.
class Widget_RandomName : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_RandomName(QWidget *parent = nullptr);
    ~Widget_RandomName() override;

private:
    // A group header of the left column and the category buttons under it.
    struct Group
    {
        QPushButton *header = nullptr;
        QWidget *list = nullptr;
    };

    void buildForm();
    QWidget *buildLeftColumn();
    Group addGroup(QWidget *column, QVBoxLayout *layout, const char *headerName, const QString &text,
                   const char *listName, const QList<QPair<const char *, QString>> &categories, int firstId);
    QWidget *buildCenterColumn();
    QWidget *buildSexRow(QWidget *parent);
    QWidget *buildLengthRow(QWidget *parent);
    void buildListView();
    void connectControls();
    void toggleGroup(const Group &group);
    void updateHeaderIcons();
    void switchCategory(int category);
    void generate();
    void drawSurname();
    void drawFamilyName(int kind, const char *marker);
    void putFirstName(const QStringList &names);

    CQssManager *m_qss = nullptr;
    CUiManager *m_windows = nullptr;
    CJobManager *m_jobs = nullptr;
    int m_category = 0;
    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QList<Group> m_groups;
    QButtonGroup *m_categories = nullptr;
    QLabel *m_labelName = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QWidget *m_condition = nullptr;
    QPushButton *m_surname = nullptr;
    QWidget *m_family = nullptr;
    QPushButton *m_single = nullptr;
    QPushButton *m_double = nullptr;
    QWidget *m_sex = nullptr;
    QRadioButton *m_man = nullptr;
    QWidget *m_number = nullptr;
    QButtonGroup *m_lengths = nullptr;
    QPushButton *m_confirm = nullptr;
    QListView *m_listView = nullptr;
    QStringListModel *m_model = nullptr;
};

#endif
