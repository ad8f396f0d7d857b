/*
 * Holds the page's style as one raw string and hands it out unchanged. Colours are custom
 * properties, and the dark scheme redefines just those, so a rule that uses var() follows both
 * schemes while a fixed colour would not. The classes s0 to s11 colour series and h0 to h5 heatmap
 * shades, for marks in the SVG and for swatches in the legends alike, so a new series colour or
 * shade needs its property, its fill and its swatch here. The page's policy blocks outside
 * requests, so the sheet must do without url() and @import.
 */
#include "history/render/html_style.h"

namespace dxtally::history::render {
namespace {

// Series colours: Okabe and Ito's palette, told apart with the common forms
// of colour blindness, then four of Tol's muted ones, so that the modes of
// a plan never share a colour; black turns light grey in the dark scheme.
// The heatmap's shades are one hue from light to dark (dark to light in the
// dark scheme), so that their order reads without telling hues apart; a
// cell of no spots is the page's own background, outlined, and the lightest
// shade is far enough from it to tell "0" from "a few".
constexpr std::string_view kStyle = R"css(
:root{color-scheme:light dark;--fg:#1b1b1b;--bg:#ffffff;--muted:#555555;--line:#d0d0d0;--panel:#f3f4f6;
--s0:#0072b2;--s1:#e69f00;--s2:#009e73;--s3:#cc79a7;--s4:#56b4e9;--s5:#d55e00;--s6:#f0e442;--s7:#000000;
--s8:#882255;--s9:#332288;--s10:#999933;--s11:#44aa99;
--h0:var(--bg);--h1:#abcfee;--h2:#74a9d8;--h3:#4282c0;--h4:#1c5a9e;--h5:#08306b}
@media (prefers-color-scheme:dark){:root{--fg:#e6e6e6;--bg:#121417;--muted:#a8a8a8;--line:#3c4048;
--panel:#1d2026;--s7:#c8c8c8;--s8:#d16f9a;--s9:#9a8fe0;--h1:#204c7c;--h2:#2f70ad;--h3:#5095cf;--h4:#8dc0e6;
--h5:#d6eaf8}}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:var(--bg);color:var(--fg);font:16px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif}
main{max-width:62rem;margin:0 auto;padding:1rem}
h1{font-size:1.5rem;margin:.25rem 0}
h2{font-size:1.2rem;margin:2rem 0 .5rem;border-bottom:1px solid var(--line)}
.meta{color:var(--muted);margin:.25rem 0;overflow-wrap:anywhere}
.headline{display:grid;grid-template-columns:repeat(auto-fit,minmax(8rem,1fr));gap:.5rem;margin:1rem 0}
.headline div{background:var(--panel);border-radius:.4rem;padding:.5rem .75rem}
.headline dt{color:var(--muted);font-size:.85rem}
.headline dd{margin:0;font-size:1.35rem;font-weight:600;font-variant-numeric:tabular-nums}
figure{margin:1rem 0 1.5rem;break-inside:avoid;page-break-inside:avoid}
figcaption{font-weight:600;margin-bottom:.25rem}
svg{display:block;width:100%;max-width:44rem;height:auto;font-size:13px}
svg text{fill:var(--fg)}
@media (max-width:30rem){svg{font-size:15px}}
svg .title{font-weight:600}
svg .grid{stroke:var(--line);stroke-width:1}
svg .axis{stroke:var(--fg);stroke-width:1}
svg polyline{fill:none;stroke-width:2}
svg .d polyline{stroke-dasharray:6 3}
rect.d{fill-opacity:.55}
rect.rest{fill:var(--muted)}.swatch.rest{background:var(--muted)}
.s0{fill:var(--s0);stroke:var(--s0)}.s1{fill:var(--s1);stroke:var(--s1)}.s2{fill:var(--s2);stroke:var(--s2)}
.s3{fill:var(--s3);stroke:var(--s3)}.s4{fill:var(--s4);stroke:var(--s4)}.s5{fill:var(--s5);stroke:var(--s5)}
.s6{fill:var(--s6);stroke:var(--s6)}.s7{fill:var(--s7);stroke:var(--s7)}.s8{fill:var(--s8);stroke:var(--s8)}
.s9{fill:var(--s9);stroke:var(--s9)}.s10{fill:var(--s10);stroke:var(--s10)}.s11{fill:var(--s11);stroke:var(--s11)}
rect[class^=s]{stroke:var(--bg);stroke-width:.5}
rect.h0{stroke:var(--line);stroke-width:1}
.h0{fill:var(--h0)}.h1{fill:var(--h1)}.h2{fill:var(--h2)}.h3{fill:var(--h3)}.h4{fill:var(--h4)}.h5{fill:var(--h5)}
.legend{list-style:none;padding:0;margin:.5rem 0;display:flex;flex-wrap:wrap;gap:.2rem 1rem;font-size:.9rem}
.swatch{display:inline-block;width:.9em;height:.9em;margin-right:.35em;vertical-align:-.1em;
border:1px solid var(--line);border-radius:2px}
.swatch.s0{background:var(--s0)}.swatch.s1{background:var(--s1)}.swatch.s2{background:var(--s2)}
.swatch.s3{background:var(--s3)}.swatch.s4{background:var(--s4)}.swatch.s5{background:var(--s5)}
.swatch.s6{background:var(--s6)}.swatch.s7{background:var(--s7)}.swatch.s8{background:var(--s8)}
.swatch.s9{background:var(--s9)}.swatch.s10{background:var(--s10)}.swatch.s11{background:var(--s11)}
.swatch.d{opacity:.55;border-style:dashed}
.swatch.h0{background:var(--h0)}.swatch.h1{background:var(--h1)}.swatch.h2{background:var(--h2)}
.swatch.h3{background:var(--h3)}.swatch.h4{background:var(--h4)}.swatch.h5{background:var(--h5)}
details{margin:.25rem 0}
summary{cursor:pointer;color:var(--muted)}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;font-size:.9rem;margin:.25rem 0}
caption{text-align:left;font-weight:600;padding:.25rem 0}
th,td{padding:.15rem .5rem;border-bottom:1px solid var(--line)}
thead th{text-align:right;border-bottom:2px solid var(--line)}
thead th:first-child,tbody th,tfoot th{text-align:left}
td{text-align:right;white-space:nowrap}
tfoot td,tfoot th{font-weight:600}
.call{font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-weight:400;text-align:left;white-space:nowrap}
.ranking thead th:nth-child(2),.ranking thead th:nth-child(5){text-align:left}
td.detail{text-align:left;white-space:normal;overflow-wrap:anywhere}
.columns{display:grid;grid-template-columns:repeat(auto-fit,minmax(18rem,1fr));gap:0 2rem}
.note{color:var(--muted)}
.multiples{display:grid;grid-template-columns:repeat(auto-fill,minmax(10.5rem,1fr));gap:.5rem 1rem;max-width:100%}
.multiples svg{max-width:100%}
@media screen and (min-width:72rem){main{max-width:84rem}.pair{display:grid;grid-template-columns:1fr 1fr;
gap:0 2.5rem;align-items:start}.pair>*{min-width:0}.pair svg{max-width:100%}}
footer{color:var(--muted);font-size:.85rem;margin-top:2rem}
@page{size:A4;margin:12mm}
@media print{body{font-size:10pt}main{max-width:none;padding:0}svg{max-width:100%}
h2{break-after:avoid;page-break-after:avoid}summary{display:none}.columns{display:block}
tr{break-inside:avoid;page-break-inside:avoid}}
)css";

}  // namespace

// The view points into a constant that lives as long as the program, so callers may keep it.
// Specificity matters when rules change: rect[class^=s] outranks .s0, which gives bars an outline
// in the background colour, but it matches only where the class attribute begins with s, so "s0 d"
// works and "d s0" does not. A polyline should inherit its colour from a parent element, because
// .s0 on the line itself would outrank fill:none and fill the area under it. The text must not
// contain the closing tag of a style element, which would end the sheet early.
std::string_view PageStyle() { return kStyle; }

}  // namespace dxtally::history::render
