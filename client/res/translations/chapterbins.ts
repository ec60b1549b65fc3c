<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_TimeMachine</name>
    <message>
        <source>Time Machine</source>
        <translation>时光机</translation>
    </message>
    <message>
        <source>Version List(%1/%2)</source>
        <translation>版本列表（%1/%2）</translation>
    </message>
    <message>
        <source>Version List(0/0)</source>
        <translation>版本列表（0/0）</translation>
    </message>
    <message>
        <source>The version could not be restored.</source>
        <translation>未能恢复此版本。</translation>
    </message>
</context>
<context>
    <name>Widget_CompareHint</name>
    <message>
        <source>Red is the deleted section</source>
        <translation>红色为删除的部分</translation>
    </message>
    <message>
        <source>Blue is a new section</source>
        <translation>蓝色为新增的部分</translation>
    </message>
</context>
</TS>
