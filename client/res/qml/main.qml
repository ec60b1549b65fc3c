import QtQuick 2.12

// The outline page; its list binds to outlineModel and calls outlineCtr.
Item {
    id: root
}
