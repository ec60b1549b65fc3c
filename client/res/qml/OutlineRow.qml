import QtQuick 2.12
import QtQuick.Controls 2.5
import QtQuick.Window 2.12
import "qrc:/outline.js" as COutline

// One outline entry of the page: the drop markers, the type row while
// editing, and the card with its editor.
Item {
    id: row
    objectName: "outline_" + model.localId
    property ListView view
    property Item page
    readonly property real s: page.s
    readonly property bool editing: editor.activeFocus
    readonly property bool multiLine: editor.lineCount > 1
    readonly property bool saved: model.localId > 0
    readonly property bool expanded: model.isExpand === true
    readonly property bool ticked: model.isCheckedC === true
    property int shownType: model.outlineType
    property real keptY: 0

    height: Math.min(editor.height, 298 * s) + 12 * s + (editing ? 22 * s : 0)

    // The local id the row last saw; undefined until the row has its entry.
    property var knownId
    readonly property var entryId: model.localId
    onEntryIdChanged: {
        var was = knownId
        knownId = entryId
        if (was !== undefined && entryId !== undefined && (was > 0) !== (entryId > 0))
            openTimer.restart()
    }
    Component.onCompleted: {
        knownId = entryId
        card.visible = saved
        if (entryId === 0)
            openTimer.start()
    }

    readonly property int storedType: model.outlineType
    onStoredTypeChanged: shownType = storedType

    // A new entry opens ready for typing and stays in editing once saved.
    Timer {
        id: openTimer
        interval: 100
        onTriggered: {
            card.visible = true
            editor.forceActiveFocus()
        }
    }

    function changeType(type) {
        row.shownType = type
        page.olType = type
        if (saved && type !== model.outlineType)
            outlineCtr.update(model.localId, type, editor.text)
    }

    function storeText() {
        var text = editor.text
        if (!saved) {
            if (text.length === 0)
                return false
            outlineCtr.create(row.shownType, text)
            outlineCtr.statistics(text.length)
            return true
        }
        var stored = model.outlineContent
        if (text !== stored) {
            outlineCtr.update(model.localId, model.outlineType, text)
            outlineCtr.statistics(text.length - stored.length)
        }
        return true
    }

    function endEditing() {
        // A row whose entry left the model has nothing to store.
        if (model.outlineContent === undefined)
            return
        // The page itself lost the focus (another window, a message box):
        // the text is kept, and the editing goes on when the focus returns.
        if (row.Window.activeFocusItem === null) {
            storeText()
            return
        }
        editor.focus = false
        editor.cursorPosition = 0
        flick.contentY = 0
        if (!saved && editor.text.length === 0) {
            outlineCtr.remove(0)
            return
        }
        storeText()
        contextMenu.close()
        outlineCtr.edit(model.localId, false)
    }

    function textChanged() {
        if (model.outlineContent === undefined)
            return
        var text = editor.text
        if (!saved) {
            if (text.length > 0) {
                outlineCtr.create(row.shownType, text)
                outlineCtr.statistics(text.length)
            }
            return
        }
        var stored = model.outlineContent
        if (text.length > 20000 && text.length !== stored.length)
            outlineCtr.showTip(page.limitTip)
        if (Math.abs(text.length - stored.length) > 10) {
            outlineCtr.update(model.localId, model.outlineType, text)
            outlineCtr.statistics(text.length - stored.length)
        }
    }

    function drop() {
        var viewY = row.y + 8 - view.contentY
        var target = view.rowAt(row, viewY)
        if (viewY >= 10 && target !== -1 && target < page.dragFrom)
            target += 1
        var from = page.dragFrom
        var kept = view.contentY
        page.dragFrom = -1
        row.z = 0
        row.opacity = 1
        row.y = row.keptY
        outlineCtr.move(from, target, 1)
        view.contentY = kept
    }

    Rectangle {
        objectName: "lineTop"
        width: parent.width
        height: 1
        color: "#3470FF"
        visible: model.moveLine === 0
    }
    Rectangle {
        objectName: "lineBottom"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "#3470FF"
        visible: model.moveLine === 1
    }

    Row {
        id: typeRow
        objectName: "typeRow"
        y: 6 * row.s
        z: 2
        visible: row.editing
        // Built only while editing: a long list keeps its rows light.
        Repeater {
            model: row.editing ? [1, 2, 3, 4] : []
            Button_1 {
                objectName: "type_" + modelData
                width: row.width / 4
                height: 32 * row.s
                bdRadius: 4 * row.s
                bgColor: COutline.getOutlineColor(modelData)
                textColor: "#000000"
                textColorH: "#000000"
                textColorD: "#000000"
                font.pixelSize: 12 * row.s
                text: COutline.getTypeText(modelData)
                onBtnClicked: row.changeType(modelData)
            }
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.right: parent.right
        y: 6 * row.s + (row.editing ? 22 * row.s : 0)
        width: editor.width
        height: Math.min(editor.height, 298 * row.s)
        color: COutline.getOutlineColor(row.shownType)
        radius: height > page.minHeightDef ? 8 * row.s : 23 * row.s
        clip: true

        Flickable {
            id: flick
            width: parent.width
            height: Math.min(editor.height, 255 * row.s)
            contentWidth: width
            contentHeight: editor.height
            bottomMargin: 14 * row.s
            interactive: row.editing || row.expanded
            clip: true
            ScrollBar.vertical: ScrollBar {
                id: cardBar
                parent: card
                x: 312 * row.s
                y: 14 * row.s
                width: 10 * row.s
                height: flick.height - 14 * row.s
                hoverEnabled: true
                stepSize: 0.1
                visible: row.editing
            }

            function follow(r) {
                if (contentY >= r.y)
                    contentY = r.y
                else if (contentY + height <= r.y + r.height)
                    contentY = r.y + r.height - height
            }

            TextArea {
                id: editor
                objectName: "editor"
                readonly property real textWidth: metrics.advanceWidth + 48 * row.s
                width: row.editing ? row.width : Math.max(100 * row.s, Math.min(textWidth, row.width))
                height: (text.length === 0 || (!row.editing && !row.expanded) ? 48 * row.s : contentHeight + 28 * row.s)
                        + (saveStrip.visible ? 29 * row.s : 0)
                opacity: oneLine.visible ? 0 : 1
                text: model.outlineContent
                textFormat: TextEdit.PlainText
                font.family: "Microsoft Yahei"
                font.pixelSize: 15 * row.s
                color: "#000000"
                wrapMode: TextEdit.WrapAnywhere
                leftPadding: 20 * row.s
                rightPadding: 20 * row.s
                topPadding: 14 * row.s
                bottomPadding: 14 * row.s
                selectByMouse: true
                selectByKeyboard: true
                placeholderText: COutline.getPlaceholder(page.olType)
                background: null
                TextMetrics {
                    id: metrics
                    font: editor.font
                    text: editor.text
                }
                onFocusChanged: if (focus) outlineCtr.clearFocus()
                onActiveFocusChanged: {
                    if (activeFocus) {
                        cursorPosition = length
                        outlineCtr.edit(model.localId, true)
                    } else {
                        row.endEditing()
                    }
                }
                onTextChanged: row.textChanged()
                onCursorRectangleChanged: flick.follow(cursorRectangle)
            }
        }

        Text {
            id: oneLine
            objectName: "oneLine"
            width: editor.width
            height: 48 * row.s
            visible: row.multiLine && !row.editing && !row.expanded
            leftPadding: 20 * row.s
            rightPadding: 20 * row.s
            topPadding: 14 * row.s
            bottomPadding: 14 * row.s
            textFormat: Text.PlainText
            font: editor.font
            color: "#000000"
            elide: Text.ElideRight
            maximumLineCount: 1
            text: editor.text.replace(/\n/g, " ")
        }

        MouseArea {
            id: cardMouse
            objectName: "cardMouse"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            propagateComposedEvents: true
            drag.target: row.editing ? null : row
            drag.axis: Drag.YAxis
            drag.minimumY: view.contentY - 5 * row.s
            drag.maximumY: view.contentY + view.height
            onPressed: {
                if (row.editing) {
                    if (mouse.button === Qt.RightButton)
                        contextMenu.openAt(cardMouse.mapToItem(row, mouse.x, mouse.y))
                    mouse.accepted = false
                    return
                }
                row.keptY = row.y
            }
            onReleased: if (drag.active) row.drop()
            onClicked: {
                if (page.selecting)
                    outlineCtr.check(model.localId, !row.ticked)
                else
                    mouse.accepted = false
            }
            onDoubleClicked: {
                if (!page.selecting)
                    editor.forceActiveFocus()
            }
            onPositionChanged: {
                if (!drag.active)
                    return
                var viewY = row.y + 8 - view.contentY
                outlineCtr.moveLine(view.rowAt(row, viewY), viewY >= 10)
            }
            onWheel: {
                if (!row.editing) {
                    wheel.accepted = false
                    return
                }
                if (wheel.angleDelta.y > 0)
                    cardBar.decrease()
                else
                    cardBar.increase()
            }
            drag.onActiveChanged: {
                if (!drag.active)
                    return
                page.dragFrom = index
                row.z = 11
                row.opacity = 0.8
            }
        }

        Loader {
            anchors.top: parent.top
            anchors.topMargin: 16 * row.s
            anchors.right: parent.right
            anchors.rightMargin: 4 * row.s
            active: row.multiLine && !row.editing && !page.selecting
            sourceComponent: IconButton {
                objectName: "btnExpandItem"
                iconSize: Qt.size(16 * row.s, 16 * row.s)
                checked: row.expanded
                defaultIcon: "qrc:/image/btn_list_expand.svg"
                checkedIcon: "qrc:/image/btn_list_contract.svg"
                onBtnClicked: outlineCtr.expand(model.localId, !row.expanded)
            }
        }
        Loader {
            anchors.top: parent.top
            anchors.topMargin: 16 * row.s
            anchors.right: parent.right
            anchors.rightMargin: 4 * row.s
            active: page.selecting
            sourceComponent: IconButton {
                objectName: "btnTick"
                iconSize: Qt.size(16 * row.s, 16 * row.s)
                checked: row.ticked
                defaultIcon: "qrc:/image/btn_unchecked.svg"
                checkedIcon: "qrc:/image/btn_checked.svg"
                onBtnClicked: outlineCtr.check(model.localId, !row.ticked)
            }
        }

        Rectangle {
            id: saveStrip
            objectName: "saveStrip"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 29 * row.s
            radius: 8
            color: card.color
            visible: row.editing
            Loader {
                anchors.fill: parent
                active: row.editing
                sourceComponent: Item {
                    IconButton {
                        id: saveButton
                        objectName: "btnSave"
                        anchors.right: parent.right
                        anchors.rightMargin: 20 * row.s
                        anchors.verticalCenter: parent.verticalCenter
                        iconSize: Qt.size(20 * row.s, 20 * row.s)
                        defaultIcon: "qrc:/image/btn_save.svg"
                        hoverIcon: "qrc:/image/btn_save_hover.svg"
                        onBtnClicked: page.dropFocus()
                    }
                    IconButton {
                        objectName: "btnDeleteItem"
                        anchors.right: saveButton.left
                        anchors.rightMargin: 10 * row.s
                        anchors.verticalCenter: parent.verticalCenter
                        iconSize: Qt.size(20 * row.s, 20 * row.s)
                        defaultIcon: "qrc:/image/btn_delete.svg"
                        hoverIcon: "qrc:/image/btn_delete_hover.svg"
                        onBtnClicked: outlineCtr.remove(model.localId)
                    }
                }
            }
        }

        Rectangle {
            objectName: "veil"
            anchors.fill: parent
            radius: card.radius
            color: "#FFFFFF"
            opacity: 0.3
            visible: page.selecting && !row.ticked
        }

        // Square corners where the card joins the type row and the strip.
        Rectangle {
            width: parent.width
            height: 14 * row.s
            color: card.color
            visible: row.editing
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 14 * row.s
            color: card.color
            visible: (row.editing || (row.expanded && row.multiLine)) && page.dragFrom !== index
            z: -1
        }
    }

    // Made on the first right press: most cards never open it.
    Loader {
        id: contextMenu
        active: false
        function openAt(point) {
            active = true
            item.openAt(point)
        }
        function close() {
            if (item)
                item.close()
        }
        sourceComponent: Popup {
            id: menu
            objectName: "contextMenu"
            parent: row
            width: 92 * row.s
            height: 112 * row.s
            padding: 6 * row.s
            background: Rectangle {
                radius: 6 * row.s
                color: COutline.getMenuColor(page.theme)
            }
            function openAt(point) {
                x = point.x
                y = point.y
                open()
            }
            contentItem: Column {
                Repeater {
                    model: [["全选", "selectAll"], ["复制", "copy"], ["粘贴", "paste"], ["剪切", "cut"]]
                    Button_1 {
                        objectName: "menu_" + modelData[1]
                        width: menu.width - 12 * row.s
                        height: 25 * row.s
                        font.pixelSize: 12 * row.s
                        bdRadius: 0
                        bgColor: COutline.getMenuColor(page.theme)
                        bgColorH: COutline.getMenuBgHColor(page.theme)
                        textColor: COutline.getMenuTextColor(page.theme)
                        textColorH: COutline.getMenuTextColor(page.theme)
                        textColorD: COutline.getMenuTextColor(page.theme)
                        text: modelData[0]
                        onBtnClicked: {
                            editor[modelData[1]]()
                            menu.close()
                        }
                    }
                }
            }
        }
    }
}
