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
<context>
    <name>Widget_RecycleBin</name>
    <message>
        <source>Chapter Recyclebin</source>
        <translation>章节回收站</translation>
    </message>
    <message>
        <source>creatTime:%1</source>
        <translation>创建时间:%1</translation>
    </message>
    <message>
        <source>%1wordCount</source>
        <translation>%1字</translation>
    </message>
    <message>
        <source>lastDay:%1</source>
        <translation>剩余:%1天</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Recover All</source>
        <translation>全部恢复</translation>
    </message>
    <message>
        <source>The chapter could not be deleted.</source>
        <translation>未能删除此章节。</translation>
    </message>
    <message>
        <source>The chapter could not be restored.</source>
        <translation>未能恢复此章节。</translation>
    </message>
    <message>
        <source>Some chapters could not be deleted.</source>
        <translation>部分章节未能删除。</translation>
    </message>
    <message>
        <source>Some chapters could not be restored.</source>
        <translation>部分章节未能恢复。</translation>
    </message>
</context>
</TS>
