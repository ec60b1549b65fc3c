import QtQuick 2.12
import QtQuick.Controls 2.5

// A text button whose label and background follow the mouse.
Button {
    id: button
    property color bgColor
    property color bgColorH: bgColor
    property color bdColor
    property int bdWidth: 0
    property real bdRadius: width / 2
    property color textColor: "#FFFFFF"
    property color textColorH: "#FFFFFF"
    property color textColorD: "#FFFFFF"
    property size iconSize: Qt.size(24, 24)
    property url iconUrl
    signal btnClicked()

    function changeStyle() {
        label.color = enabled ? textColor : textColorD
    }

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    padding: 0
    font.pixelSize: 12
    background: Rectangle {
        id: face
        color: button.bgColor
        border.color: button.bdColor
        border.width: button.bdWidth
        radius: button.bdRadius
        Image {
            anchors.centerIn: parent
            width: button.iconSize.width
            height: button.iconSize.height
            sourceSize: button.iconSize
            source: button.iconUrl
            visible: button.iconUrl != ""
        }
    }
    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        font.family: "微软雅黑"
        font.pixelSize: button.font.pixelSize
        color: button.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    onHoveredChanged: {
        if (hovered) {
            label.color = enabled ? textColorH : textColorD
            face.color = bgColorH
        } else {
            label.color = enabled ? textColor : textColorD
            face.color = bgColor
        }
    }
    onTextColorChanged: changeStyle()
    onEnabledChanged: changeStyle()
    onClicked: btnClicked()
    Component.onCompleted: changeStyle()

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
