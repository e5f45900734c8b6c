/*
 * Builds the injected script by joining raw-string fragments with the handler name, the global's
 * name and the invocation key. At run time the script does nothing when the message handler is
 * missing or the global already exists. Otherwise it keeps its own references to postMessage,
 * JSON.stringify, JSON.parse and String, and defines the global as a frozen, non-writable,
 * non-configurable object. invoke returns a promise that rejects on arguments that cannot be
 * serialised, or on a reply whose ok is false.
 */
#include "page-entry-script.h"

namespace kobrel::shell {

std::string pageEntryScript(std::string_view invocationKey) {
    // The key is hex digits only (see invocation-key.cpp), so it needs no escaping inside the
    // literal.
    std::string script = R"JS((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[")JS";
    // The handler name is spliced in as a quoted index, giving handlers["kobrel"].
    script += kBridgeHandlerName;
    script += R"JS("];
  if (!handler || window.)JS";
    script += kPageEntryGlobal;
    script += R"JS() return;
  var post = handler.postMessage.bind(handler);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var toText = String;
  var key = ")JS";
    script += invocationKey;
    script += R"JS(";
  // The envelope is joined from separately serialised parts: serialising an object that holds the
  // key would hand that object to any toJSON the page planted on Object.prototype. A string
  // primitive is serialised without consulting any hook.
  function envelope(command, args) {
    var argsText = stringify(args === undefined ? {} : args);
    if (typeof argsText !== 'string') throw new TypeError('command arguments cannot be sent');
    return '{"key":' + stringify(key) + ',"command":' + stringify(toText(command)) +
      ',"args":' + argsText + '}';
  }
  function invoke(command, args) {
    var message;
    try {
      message = envelope(command, args);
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
