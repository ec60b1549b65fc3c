import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

// A button drawn only by its icon, one per state.
Button {
    id: button
    property size iconSize: Qt.size(24, 24)
    property url defaultIcon
    property url hoverIcon
    property url pressIcon: hoverIcon
    property url checkedIcon: defaultIcon
    property url cHoverIcon: checkedIcon
    property url cPressIcon: cHoverIcon
    property color backgroundColor: "transparent"
    property real bgRadius: 0
    property bool isTip: false
    property string tipText
    signal btnClicked()

    readonly property url shownIcon: {
        if (pressed)
            return checked ? cPressIcon : pressIcon
        if (hovered) {
            if (checked)
                return cHoverIcon
            return hoverIcon != "" ? hoverIcon : defaultIcon
        }
        return checked ? checkedIcon : defaultIcon
    }

    width: iconSize.width
    height: iconSize.height
    tooltip: isTip ? tipText : ""
    style: ButtonStyle {
        background: Rectangle {
            implicitWidth: control.iconSize.width
            implicitHeight: control.iconSize.height
            color: control.backgroundColor
            radius: control.bgRadius
            Image {
                anchors.fill: parent
                sourceSize: control.iconSize
                source: control.shownIcon
            }
        }
        label: Item {}
    }
    onClicked: btnClicked()

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
