<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CUiManager</name>
    <message>
        <source>Main Client</source>
        <translation>主界面</translation>
    </message>
    <message>
        <source>Quick</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
    <message>
        <source>Client opens locked</source>
        <translation>客户端开启锁定</translation>
    </message>
    <message>
        <source>Client close locked</source>
        <translation>客户端取消锁定</translation>
    </message>
    <message>
        <source>turn off the full screen by pressing esc key.</source>
        <translation>esc退出全屏</translation>
    </message>
</context>
<context>
    <name>CSystemManager</name>
    <message>
        <source>network error</source>
        <translation>网络连接已断开</translation>
    </message>
    <message>
        <source>network success</source>
        <translation>网络已恢复</translation>
    </message>
</context>
<context>
    <name>CChapterRecovery</name>
    <message>
        <source>Text of a chapter that no longer exists is kept in %1</source>
        <translation>一个已不存在的章节的文字保存在 %1</translation>
    </message>
    <message>
        <source>Text that could not be saved was put back into &quot;%1&quot;</source>
        <translation>未能保存的文字已放回“%1”</translation>
    </message>
    <message>
        <source>Text that could not be saved is kept in %1</source>
        <translation>未能保存的文字保存在 %1</translation>
    </message>
</context>
<context>
    <name>CJobManager</name>
    <message>
        <source>&quot;%1&quot; could not be sent to the service; the change is kept on this computer</source>
        <translation>“%1”未能同步到服务器，修改已保存在本机</translation>
    </message>
    <message>
        <source>a change</source>
        <translation>一项修改</translation>
    </message>
</context>
</TS>
