<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>outline</name>
    <message>
        <source>please input bool outline</source>
        <translation>请输入本书大纲</translation>
    </message>
    <message>
        <source>please input plot outline</source>
        <translation>请输入情节大纲</translation>
    </message>
    <message>
        <source>please input people outline</source>
        <translation>请输入人物大纲</translation>
    </message>
    <message>
        <source>please input other outline</source>
        <translation>请输入其他大纲</translation>
    </message>
</context>
<context>
    <name>COutlineController</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this outline?</source>
        <translation>确定要删除此大纲吗？删除后无法找回。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete selected outline?</source>
        <translation>确定要删除选择的大纲吗？删除后无法找回。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>COutlineModel</name>
    <message>
        <source>save local</source>
        <translation>请选择保存的位置</translation>
    </message>
    <message>
        <source>create failed</source>
        <translation>创建失败</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>大纲</translation>
    </message>
</context>
</TS>
