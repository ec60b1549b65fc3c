<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>RzMessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CRzHeadButton</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
</context>
<context>
    <name>ImageClipDlg</name>
    <message>
        <source>Clip image</source>
        <translation>图片裁剪</translation>
    </message>
    <message>
        <source>The clip frame is empty</source>
        <translation>裁剪框为空</translation>
    </message>
    <message>
        <source>The picture could not be saved</source>
        <translation>图片保存失败</translation>
    </message>
</context>
</TS>
