/*
 * Registers the instrument list and bars routes, both of which first require a signed-in account.
 * The bars route checks code, period, start, end and adjust in that order and refuses the first
 * bad one. It then looks up the instrument and sends its bars as raw JSON.
 */
#include "core/input-rules.hpp"
#include "http/api-error.hpp"
#include "http/route-context.hpp"
#include "market/bar-json.hpp"

namespace kobrel::service {

namespace {

// Far enough on either side to mean "no bound".
constexpr DayNumber kNoStart = -1'000'000;
constexpr DayNumber kNoEnd = 1'000'000;

// Returns fallback when the parameter is absent or empty, so a bare start= means no bound; any
// other text must parse as a day, or the request is refused with the label in the message.
DayNumber dayParameter(const httplib::Request& req, const char* key, const char* label,
                       DayNumber fallback) {
    if (!req.has_param(key)) return fallback;
    const std::string text = req.get_param_value(key);
    if (text.empty()) return fallback;
    const std::optional<DayNumber> day = parseDayText(text);
    if (!day) throw ApiError::validation(std::string(label) + "格式应为 YYYY-MM-DD");
    return *day;
}

}  // namespace

void registerMarketRoutes(httplib::Server& server, RouteContext& context) {
    server.Get("/api/market/instruments",
               guarded(context, [&context](const httplib::Request& req, httplib::Response& res) {
                   (void)requireAccount(context, req);
                   // The instrument list is JSON text held in the context and sent unchanged.
                   sendRawJson(res, context.instrumentsJson);
               }));

    server.Get("/api/market/bars",
               guarded(context, [&context](const httplib::Request& req, httplib::Response& res) {
                   (void)requireAccount(context, req);
                   const std::string code = req.get_param_value("code");
                   if (!isInstrumentCode(code)) throw ApiError::validation("股票代码应为 6 位数字");
                   const std::string periodText = req.get_param_value("period");
                   // Day is only the starting value; an empty period is refused below, so the
                   // client must always name one.
                   BarPeriod period = BarPeriod::Day;
                   if (periodText == "minute1") {
                       period = BarPeriod::Minute1;
                   } else if (periodText.empty()) {
                       throw ApiError::validation("请指定周期（day 或 minute1）");
                   } else if (periodText != "day") {
                       // Quoted back only when it is short, plain text.
                       const bool quotable =
                           utf16Length(periodText) <= 16 && !hasControlCharacters(periodText);
                       // For example, period=week is quoted back, while a period of 20 characters
                       // or one with a control character gets the bare message.
                       throw ApiError::validation((quotable ? "不支持的周期：" + periodText
                                                            : std::string("不支持的周期")) +
                                                  "（可选 day 或 minute1）");
                   }
                   const DayNumber start = dayParameter(req, "start", "开始日期", kNoStart);
                   const DayNumber end = dayParameter(req, "end", "结束日期", kNoEnd);
                   const std::string adjust = req.get_param_value("adjust");
                   // Only empty or forward passes; adjust is checked here but not passed to bars.
                   if (!adjust.empty() && adjust != "forward")
                       throw ApiError::validation("仅支持前复权（adjust=forward）");

                   const Instrument* instrument = context.config.market->findInstrument(code);
                   // The code is well formed but unknown to the market, so this is not-found
                   // rather than a validation error.
                   if (!instrument) throw ApiError::notFound("未找到股票 " + code);
                   sendRawJson(res, barsReplyJson(context.config.market->bars(*instrument, period,
                                                                              start, end)));
               }));
}

}  // namespace kobrel::service
