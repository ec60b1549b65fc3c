import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Window 2.12
import OutlineEnums 1.1
import "qrc:/outline.js" as COutline

// The outline page: the entries of one book as coloured cards under a header
// bar. Everything lasting goes through outlineCtr; the cards follow
// outlineModel.
Item {
    id: root
    objectName: "outlineRoot"
    readonly property real s: outlineCtr.scale()
    property int olType: 1
    property int filterT: 0
    property int minHeightDef: 48
    property bool expandAll: false
    property int theme: 0
    property bool selecting: false
    property string bookName: outlineCtr.bookName()
    property int dragFrom: -1
    readonly property string limitTip: "大纲最多可编辑2万字，你已超过限制"

    width: (331 + 20) * s
    height: 1000
    clip: true

    // Takes the focus from every editor, which ends its editing.
    function dropFocus() {
        focusSink.forceActiveFocus()
    }

    function applyTheme() {
        for (var i = 0; i < selectionRow.children.length; ++i) {
            var button = selectionRow.children[i]
            if (button.changeStyle)
                button.changeStyle()
        }
    }

    function chooseFilter(type) {
        filterT = type
        outlineCtr.setFilter(type)
        filterPopup.close()
    }

    function createEntry() {
        dropFocus()
        var type = filterT === 0 ? 1 : filterT
        outlineCtr.create(type)
        olType = type
    }

    Item {
        id: focusSink
        objectName: "focusSink"
    }

    Connections {
        target: outlineCtr
        function onSigBookName(name) {
            root.theme = outlineCtr.getTheme()
            root.bookName = name
            filterPopup.close()
            bookPicker.close()
            root.filterT = 0
            root.olType = 1
            outlineCtr.setFilter(0)
            swatches.itemAt(0).checked = true
            root.selecting = false
            root.applyTheme()
        }
        function onSigHeight(height) {
            root.height = height
        }
        function onSigTheme() {
            root.theme = outlineCtr.getTheme()
            root.applyTheme()
        }
    }

    Rectangle {
        id: header
        objectName: "header"
        x: 10 * root.s
        y: 16 * root.s
        z: 10
        width: root.width - 20 * root.s
        height: 50 * root.s
        radius: 8 * root.s
        color: COutline.getHeaderColor(root.theme)

        Item {
            id: normalBar
            objectName: "normalBar"
            anchors.fill: parent
            visible: !root.selecting

            IconButton {
                id: hideButton
                objectName: "btnHide"
                anchors.left: parent.left
                anchors.leftMargin: 16 * root.s
                anchors.verticalCenter: parent.verticalCenter
                iconSize: Qt.size(20 * root.s, 20 * root.s)
                defaultIcon: "qrc:/image/btn_hide_1.svg"
                hoverIcon: "qrc:/image/btn_hide_hover_1.svg"
                onBtnClicked: outlineCtr.hide()
            }
            Text {
                id: bookNameLabel
                objectName: "bookName"
                anchors.left: hideButton.right
                anchors.verticalCenter: parent.verticalCenter
                width: 118 * root.s
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                font.family: "Microsoft Yahei"
                font.pixelSize: 15 * root.s
                color: nameMouse.containsMouse ? "#B9BFCC" : "#FFFFFF"
                text: "《" + nameMetrics.elidedText + "》"
                TextMetrics {
                    id: nameMetrics
                    font: bookNameLabel.font
                    text: root.bookName
                    elide: Text.ElideRight
                    elideWidth: bookNameLabel.width - bracketMetrics.advanceWidth
                }
                TextMetrics {
                    id: bracketMetrics
                    font: bookNameLabel.font
                    text: "《》"
                }
                MouseArea {
                    id: nameMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bookPicker.open()
                }
            }
            IconButton {
                id: createButton
                objectName: "btnCreate"
                anchors.left: bookNameLabel.right
                anchors.leftMargin: 6 * root.s
                anchors.verticalCenter: parent.verticalCenter
                iconSize: Qt.size(20 * root.s, 20 * root.s)
                defaultIcon: "qrc:/image/btn_create_1.svg"
                hoverIcon: "qrc:/image/btn_create_hover_1.svg"
                onBtnClicked: root.createEntry()
            }
            IconButton {
                id: filterButton
                objectName: "btnFilter"
                anchors.left: createButton.right
                anchors.leftMargin: 12 * root.s
                anchors.verticalCenter: parent.verticalCenter
                iconSize: Qt.size(20 * root.s, 20 * root.s)
                defaultIcon: COutline.getFilterIcon(root.filterT, false)
                hoverIcon: COutline.getFilterIcon(root.filterT, true)
                onBtnClicked: filterPopup.open()
            }
            IconButton {
                id: expandAllButton
                objectName: "btnExpandAll"
                anchors.left: filterButton.right
                anchors.leftMargin: 12 * root.s
                anchors.verticalCenter: parent.verticalCenter
                iconSize: Qt.size(20 * root.s, 20 * root.s)
                checked: root.expandAll
                defaultIcon: "qrc:/image/btn_expand_1.svg"
                hoverIcon: "qrc:/image/btn_expand_hover_1.svg"
                checkedIcon: "qrc:/image/btn_contract_1.svg"
                cHoverIcon: "qrc:/image/btn_contract_hover_1.svg"
                onBtnClicked: {
                    root.expandAll = !root.expandAll
                    outlineCtr.expandAll(root.expandAll)
                }
            }
            IconButton {
                id: selectButton
                objectName: "btnSelect"
                anchors.left: expandAllButton.right
                anchors.leftMargin: 12 * root.s
                anchors.verticalCenter: parent.verticalCenter
                iconSize: Qt.size(20 * root.s, 20 * root.s)
                defaultIcon: "qrc:/image/btn_setting_1.svg"
                hoverIcon: "qrc:/image/btn_setting_hover_1.svg"
                onBtnClicked: {
                    root.selecting = true
                    root.dropFocus()
                }
            }
            IconButton {
                objectName: "btnClose"
                anchors.left: selectButton.right
                anchors.leftMargin: 12 * root.s
                anchors.verticalCenter: parent.verticalCenter
                iconSize: Qt.size(20 * root.s, 20 * root.s)
                defaultIcon: "qrc:/image/btn_close_1.svg"
                hoverIcon: "qrc:/image/btn_close_hover_1.svg"
                onBtnClicked: outlineCtr.close()
            }
        }

        Row {
            id: selectionRow
            objectName: "selectionBar"
            anchors.centerIn: parent
            spacing: 38 * root.s
            visible: root.selecting
            readonly property bool anyChecked: outlineCtr.checkState !== Enums.ENUM_UNCHECKED
            readonly property bool allChecked: (outlineCtr.checkState & Enums.ENUM_CHECKEDALL) !== 0

            Button_1 {
                objectName: "btnDone"
                width: 36 * root.s
                height: 24 * root.s
                font.pixelSize: 15 * root.s
                bgColor: "transparent"
                textColorH: "#B9BFCC"
                textColorD: "#E6E6E6"
                text: "完成"
                onBtnClicked: {
                    root.selecting = false
                    outlineCtr.checkAll(false)
                }
            }
            Button_1 {
                objectName: "btnExport"
                width: 36 * root.s
                height: 24 * root.s
                font.pixelSize: 15 * root.s
                bgColor: "transparent"
                textColorH: "#B9BFCC"
                textColorD: "#E6E6E6"
                text: "导出"
                enabled: selectionRow.anyChecked
                onBtnClicked: outlineCtr.exportAll()
            }
            Button_1 {
                objectName: "btnSelectAll"
                width: 36 * root.s
                height: 24 * root.s
                font.pixelSize: 15 * root.s
                bgColor: "transparent"
                textColorH: "#B9BFCC"
                textColorD: "#E6E6E6"
                text: selectionRow.allChecked ? "取消" : "全选"
                onBtnClicked: outlineCtr.checkAll(!selectionRow.allChecked)
            }
            Button_1 {
                objectName: "btnDelete"
                width: 36 * root.s
                height: 24 * root.s
                font.pixelSize: 15 * root.s
                bgColor: "transparent"
                textColorH: "#B9BFCC"
                textColorD: "#E6E6E6"
                text: "删除"
                enabled: selectionRow.anyChecked
                onBtnClicked: outlineCtr.removeAll()
            }
        }
    }

    Popup {
        id: filterPopup
        objectName: "filterPopup"
        parent: Overlay.overlay
        x: 126 * root.s
        y: 54 * root.s
        width: 168 * root.s
        height: 34 * root.s
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Rectangle { color: "transparent" }
        background: Image {
            sourceSize: Qt.size(168 * root.s, 34 * root.s)
            source: "qrc:/image/filter_color_bg.svg"
        }
        contentItem: Item {
            ButtonGroup { id: swatchGroup; exclusive: true }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6 * root.s
                spacing: 10 * root.s
                Repeater {
                    id: swatches
                    model: [0, 1, 2, 3, 4]
                    Button_2 {
                        objectName: "swatch_" + modelData
                        width: 20 * root.s
                        height: 20 * root.s
                        checkable: true
                        checked: modelData === 0
                        ButtonGroup.group: swatchGroup
                        bdColor: "#382F26"
                        bdColorC: "#FFFFFF"
                        bgColor: modelData === 0 ? "transparent" : COutline.getSwatchColor(modelData)
                        iconSize: Qt.size(16 * root.s, 16 * root.s)
                        iconUrl: modelData === 0 ? "qrc:/image/filter_color_all.svg" : ""
                        onBtnClicked: root.chooseFilter(modelData)
                    }
                }
            }
        }
    }

    Popup {
        id: bookPicker
        objectName: "bookPicker"
        parent: Overlay.overlay
        x: 40 * root.s
        y: 60 * root.s
        width: 168 * root.s
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Rectangle { color: "transparent" }
        background: Item {}
        onAboutToShow: height = (Math.min(bookList.count, 8) * 24 + 32) * root.s
        contentItem: Rectangle {
            color: "#212121"
            opacity: 0.9
            radius: 8
            ListView {
                id: bookList
                objectName: "bookList"
                anchors.fill: parent
                anchors.leftMargin: 16 * root.s
                anchors.rightMargin: 16 * root.s
                anchors.topMargin: 12 * root.s
                anchors.bottomMargin: 14 * root.s
                clip: true
                model: outlineBookModel
                ScrollBar.vertical: ScrollBar { parent: bookList.parent; x: 138 * root.s; y: bookList.y; height: bookList.height }
                delegate: Item {
                    width: bookList.width
                    height: 24 * root.s
                    Text {
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: "Microsoft Yahei"
                        font.pixelSize: 15 * root.s
                        color: "#FFFFFF"
                        text: bookName
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: outlineCtr.toggleBook(bookLocalId)
                    }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "outlineList"
        anchors.fill: parent
        anchors.topMargin: header.height + 26 * root.s
        anchors.leftMargin: 10 * root.s
        anchors.rightMargin: 10 * root.s
        model: outlineModel
        ScrollBar.vertical: ScrollBar { parent: list.parent; x: 331 * root.s; y: list.y; height: list.height }
        move: Transition { NumberAnimation { properties: "x,y"; duration: 200 } }
        moveDisplaced: Transition { NumberAnimation { properties: "x,y"; duration: 200 } }

        // The row under a point of the list's viewport, the dragged row left out.
        function rowAt(dragged, viewY) {
            var keptX = dragged.x
            dragged.x = -width * 2
            var row = indexAt(width / 2, viewY + contentY)
            dragged.x = keptX
            return row
        }

        delegate: OutlineRow {
            width: list.width
            view: list
            page: root
        }
    }
}
