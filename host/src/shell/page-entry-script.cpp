#include "page-entry-script.h"

namespace kobrel::shell {

std::string pageEntryScript(std::string_view invocationKey) {
    // The key is hex digits only (see invocation-key.cpp), so it needs no escaping inside the
    // literal.
    std::string script = R"JS((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[")JS";
    script += kBridgeHandlerName;
    script += R"JS("];
  if (!handler || window.)JS";
    script += kPageEntryGlobal;
    script += R"JS() return;
  var post = handler.postMessage.bind(handler);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var key = ")JS";
    script += invocationKey;
    script += R"JS(";
  function invoke(command, args) {
    var message;
    try {
      message = stringify({ key: key, command: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(error);
    }
    return post(message).then(function (answer) {
      var reply = parse(answer);
      if (reply.ok) return reply.value;
      throw new Error(String(reply.error));
    });
  }
  Object.defineProperty(window, ")JS";
    script += kPageEntryGlobal;
    script += R"JS(", {
    value: Object.freeze({ invoke: invoke }),
    enumerable: false,
    configurable: false,
    writable: false
  });
})();
)JS";
    return script;
}

}  // namespace kobrel::shell
