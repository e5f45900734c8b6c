// tsconfig.pure.json maps React, React DOM and the icon set to this file, so an import of any of
// them from the pure folders (engines, market math, chart model), even one that names nothing, or
// one that comes in through another module, fails to compile here with the reason as the error.
// `tsc -p tsconfig.pure.json --explainFiles` shows which file brought it in.
export const refused: 'the engines, market math and chart model import no framework' =
  'a framework was imported';
