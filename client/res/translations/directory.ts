<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookVolumeController</name>
    <message>
        <source>the chapter&apos;s text could not be read</source>
        <translation>无法读取章节正文</translation>
    </message>
    <message>
        <source>the file&apos;s text is in no encoding that can be read; nothing was imported</source>
        <translation>无法识别文件的文字编码，未导入任何内容</translation>
    </message>
    <message>
        <source>The chapter could not be moved to the recycle bin.</source>
        <translation>未能将此章节移入回收站。</translation>
    </message>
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
    <message>
        <source>Open New Tag</source>
        <translation>打开新标签页</translation>
    </message>
    <message>
        <source>Creater Chapter</source>
        <translation>创建新章</translation>
    </message>
    <message>
        <source>Rename Chapter</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出本章</translation>
    </message>
    <message>
        <source>Time Machine</source>
        <translation>时光机</translation>
    </message>
    <message>
        <source>Up Chapter</source>
        <translation>上移一章</translation>
    </message>
    <message>
        <source>Down Chapter</source>
        <translation>下移一章</translation>
    </message>
    <message>
        <source>Creat Volume</source>
        <translation>创建新卷</translation>
    </message>
    <message>
        <source>Rename Volume</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入章节</translation>
    </message>
    <message>
        <source>export cur</source>
        <translation>导出本卷</translation>
    </message>
    <message>
        <source>merge export</source>
        <translation>合并导出</translation>
    </message>
    <message>
        <source>alone export</source>
        <translation>单独导出</translation>
    </message>
    <message>
        <source>Up Volume</source>
        <translation>上移一卷</translation>
    </message>
    <message>
        <source>Down Volume</source>
        <translation>下移一卷</translation>
    </message>
    <message>
        <source>import failed</source>
        <translation>导入失败</translation>
    </message>
    <message>
        <source>select chapter</source>
        <translation>请选择章节</translation>
    </message>
    <message>
        <source>save local</source>
        <translation>请选择保存的位置</translation>
    </message>
    <message>
        <source>create failed</source>
        <translation>创建失败</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>保存目录</translation>
    </message>
    <message>
        <source>export volume finished</source>
        <translation>导出卷完成</translation>
    </message>
    <message>
        <source>import chapter</source>
        <translation>导入章节</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>打开文件失败</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>读取文件失败</translation>
    </message>
    <message numerus="yes">
        <source>%n chapter file(s) could not be written</source>
        <translation>
            <numerusform>%n 个章节文件无法写入</numerusform>
        </translation>
    </message>
</context>
</TS>
