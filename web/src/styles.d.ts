// Styles each module brings with it (import './board.css'); the build bundles them into one
// stylesheet.
declare module '*.css' {}
