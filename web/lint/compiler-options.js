import ts from 'typescript';

/**
 * The compiler options a tsconfig file gives, `extends` followed; throws when it cannot be read.
 * @param {string} configFile
 * @returns {ts.CompilerOptions}
 */
export function compilerOptionsOf(configFile) {
  const parsed = ts.getParsedCommandLineOfConfigFile(configFile, undefined, {
    ...ts.sys,
    onUnRecoverableConfigFileDiagnostic: (diagnostic) => {
      throw new Error(ts.flattenDiagnosticMessageText(diagnostic.messageText, '\n'));
    },
  });
  if (parsed === undefined) throw new Error(`${configFile} could not be read`);
  return parsed.options;
}
