<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookVolumeController</name>
    <message>
        <source>create volume failure</source>
        <translation>创建卷失败</translation>
    </message>
    <message>
        <source>Delete Chapter</source>
        <translation>删除章节</translation>
    </message>
    <message>
        <source>delete chapter?</source>
        <translation>确定删除该章节吗？删除后仍可在章节回收站中查看</translation>
    </message>
    <message>
        <source>Delete Volume</source>
        <translation>删除本卷</translation>
    </message>
    <message>
        <source>delete volume?</source>
        <translation>是否删除当前卷？卷下的章节可在章节回收站中恢复</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>删除章节</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>volume</comment>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
