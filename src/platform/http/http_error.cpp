#include "platform/http/http_error.h"

#include <QCoreApplication>

namespace orvane::platform {

namespace {

QString standardText(HttpError::Kind kind)
{
    using Kind = HttpError::Kind;
    switch (kind) {
    case Kind::None: return {};
    case Kind::Refused: return QCoreApplication::translate("HttpError", "地址不被允许：只能使用 https（本机地址也可用 http）");
    case Kind::Invalid: return QCoreApplication::translate("HttpError", "请求无效");
    case Kind::Connect: return QCoreApplication::translate("HttpError", "无法连接服务器");
    case Kind::Timeout: return QCoreApplication::translate("HttpError", "服务器响应超时");
    case Kind::TooLarge: return QCoreApplication::translate("HttpError", "服务器返回的内容太大");
    case Kind::Redirect: return QCoreApplication::translate("HttpError", "重定向无效");
    case Kind::Network: return QCoreApplication::translate("HttpError", "网络错误");
    case Kind::Protocol: return QCoreApplication::translate("HttpError", "服务器返回的不是事件流");
    case Kind::Local: return QCoreApplication::translate("HttpError", "本地处理失败");
    case Kind::Canceled: return QCoreApplication::translate("HttpError", "已取消");
    }
    return {};
}

} // namespace

HttpError HttpError::make(Kind kind, const QString& detail)
{
    HttpError error{kind, standardText(kind)};
    if (!detail.isEmpty())
        error.text += QStringLiteral(": ") + detail;
    return error;
}

} // namespace orvane::platform
