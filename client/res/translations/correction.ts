<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>TextCorrectionHandle</name>
    <message>
        <source>network is exception</source>
        <translation>网络连接失败，请检查网络.</translation>
    </message>
    <message>
        <source>api ask exception[%1]</source>
        <translation>api请求失败，错误码:[%1]</translation>
    </message>
    <message>
        <source>Text correction is not set up on this computer</source>
        <translation>本机尚未设置文字纠错服务</translation>
    </message>
</context>
<context>
    <name>TextCorrectionDelegate</name>
    <message>
        <source>amend char</source>
        <translation>修改字错误</translation>
    </message>
    <message>
        <source>amend word</source>
        <translation>修改词错误</translation>
    </message>
    <message>
        <source>amend punc</source>
        <translation>修改标点错误</translation>
    </message>
    <message>
        <source>amend idm</source>
        <translation>修改成语错误</translation>
    </message>
    <message>
        <source>amend redund</source>
        <translation>修改冗余</translation>
    </message>
    <message>
        <source>amend miss</source>
        <translation>修改缺失</translation>
    </message>
    <message>
        <source>amend order</source>
        <translation>修改顺序错误</translation>
    </message>
    <message>
        <source>amend dapei</source>
        <translation>修改搭配错误</translation>
    </message>
    <message>
        <source>amend leader</source>
        <translation>修改领导人职称错误</translation>
    </message>
    <message>
        <source>amend pol</source>
        <translation>修改政治术语错误</translation>
    </message>
    <message>
        <source>amend addr</source>
        <translation>修改地址错误</translation>
    </message>
    <message>
        <source>amend name</source>
        <translation>修改人名错误</translation>
    </message>
    <message>
        <source>amend org</source>
        <translation>修改组织错误</translation>
    </message>
    <message>
        <source>amend number</source>
        <translation>修改数字错误</translation>
    </message>
    <message>
        <source>amend grammar</source>
        <translation>修改语义重复</translation>
    </message>
    <message>
        <source>advise %1 replace %2</source>
        <translation>建议将“%1”替换为“%2”</translation>
    </message>
</context>
<context>
    <name>TextCorrectionWidget</name>
    <message>
        <source>start correction</source>
        <translation>开始纠错</translation>
    </message>
    <message>
        <source>all</source>
        <translation>所有</translation>
    </message>
    <message>
        <source>basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>punctuation</source>
        <translation>标点</translation>
    </message>
    <message>
        <source>advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>curCount:%1</source>
        <translation>当前字数:%1</translation>
    </message>
    <message>
        <source>correct text is empty.</source>
        <translation>纠错文字为空</translation>
    </message>
    <message>
        <source>checked %1/%2</source>
        <translation>纠错中 %1/%2</translation>
    </message>
    <message>
        <source>out-order</source>
        <translation>语法乱序</translation>
    </message>
    <message>
        <source>addr-redund</source>
        <translation>地名冗余</translation>
    </message>
    <message>
        <source>addr-miss</source>
        <translation>地名字词缺失</translation>
    </message>
    <message>
        <source>addr-error</source>
        <translation>地名错误</translation>
    </message>
    <message>
        <source>org-redund</source>
        <translation>机构名字冗余</translation>
    </message>
    <message>
        <source>org-miss</source>
        <translation>机构名字缺失</translation>
    </message>
    <message>
        <source>org-error</source>
        <translation>机构名字错误</translation>
    </message>
    <message>
        <source>org-change</source>
        <translation>机构名字变更</translation>
    </message>
    <message>
        <source>org-order</source>
        <translation>机构名字乱序</translation>
    </message>
    <message>
        <source>time-error</source>
        <translation>时间日期错误</translation>
    </message>
    <message>
        <source>%1redund,suggest remove</source>
        <translation>%1重复，建议删除</translation>
    </message>
</context>
</TS>
