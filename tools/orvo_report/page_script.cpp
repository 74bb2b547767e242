#include "tools/orvo_report/page_script.h"

namespace orvo::report {

const char* const kPageStyle = R"CSS(
body{margin:0;font:13px "Noto Sans CJK SC","WenQuanYi Micro Hei","Microsoft YaHei",sans-serif;color:#222;background:#fff}
header{padding:8px 12px;background:#eef1f5;border-bottom:1px solid #cfd6df}
header h1{font-size:16px;margin:0 0 4px 0}
#filters{padding:6px 12px;border-bottom:1px solid #e4e4e4;line-height:24px}
#filters label{margin-right:10px;white-space:nowrap;cursor:pointer}
.sw{display:inline-block;width:12px;height:12px;vertical-align:-2px;margin:0 3px 0 2px;border:1px solid #0003}
#rowfilter{width:220px}
#timeline{padding:4px 0 8px 0}
.lane,#axis{display:flex;align-items:center}
.lane{height:20px;border-bottom:1px solid #f2f2f2}
.who{width:180px;flex:none;padding:0 8px 0 12px;overflow:hidden;white-space:nowrap;text-overflow:ellipsis;box-sizing:border-box}
.track{position:relative;flex:1;height:14px;background:#f4f4f4;margin-right:16px}
#axis .track{height:18px;background:none;border-bottom:1px solid #999}
.hour{position:absolute;bottom:0;height:6px;border-left:1px solid #999}
.hour span{position:absolute;bottom:6px;left:-20px;width:40px;text-align:center;font-size:11px;color:#555}
.run{position:absolute;top:0;height:14px;min-width:2px}
.run.open{border-right:2px dashed #0008;box-sizing:border-box}
.mark{position:absolute;top:-3px;width:3px;height:20px;margin-left:-1px}
.tick{position:absolute;top:0;width:1px;height:14px;background:#000c}
#tip{position:fixed;display:none;z-index:9;background:#fffffb;border:1px solid #888;padding:4px 8px;max-width:520px;font-size:12px;pointer-events:none;box-shadow:2px 2px 6px #0003}
#tip b{display:block;margin-bottom:2px}
#summary{border-collapse:collapse;margin:8px 12px 24px 12px}
#summary th,#summary td{border:1px solid #ddd;padding:2px 8px;text-align:left;vertical-align:top}
#summary th{background:#eef1f5}
#summary td.num{text-align:right}
.chip{display:inline-block;margin-right:10px;white-space:nowrap}
.bad{color:#c00;font-weight:bold}
#empty{padding:12px}
)CSS";

const char* const kPageBody = R"HTML(<header><h1>Orvo 状态日志报告</h1><div id="meta"></div></header>
<div id="filters"><span id="features"></span>
<span id="legend"></span>
<label>行：<input id="rowfilter" placeholder="1-20, 张三"></label></div>
<div id="timeline"><div id="axis"><div class="who"></div><div class="track"></div></div><div id="lanes"></div></div>
<h2 style="font-size:15px;margin:8px 12px 0 12px">每行汇总</h2>
<table id="summary"><thead><tr><th>序号</th><th>账号</th><th>运行的功能（次数 · 时长）</th><th>停止</th><th>失败</th><th>卡住</th><th>最后状态</th></tr></thead><tbody></tbody></table>
<div id="tip"></div>
)HTML";

// The log's times have no zone: they are read as UTC so that the clock
// shown is the one written, wherever the page is opened.
const char* const kPageScript = R"JS(
(function () {
'use strict';
const D = JSON.parse(document.getElementById('data').textContent);
const S = D.strings, A = D.activities, M = D.marks;
const span = Math.max(1, D.end - D.begin);
const $ = id => document.getElementById(id);
const esc = s => String(s).replace(/[&<>"]/g, c => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'}[c]));
const two = n => (n < 10 ? '0' : '') + n;
function clock(t) { const d = new Date(t * 1000); return two(d.getUTCHours()) + ':' + two(d.getUTCMinutes()) + ':' + two(d.getUTCSeconds()); }
function date(t) { const d = new Date(t * 1000); return d.getUTCFullYear() + '-' + two(d.getUTCMonth() + 1) + '-' + two(d.getUTCDate()); }
function duration(s) { return Math.floor(s / 3600) + ':' + two(Math.floor(s / 60) % 60) + ':' + two(s % 60); }
const pct = t => (100 * t / span).toFixed(3) + '%';

// Header.
let meta = date(D.begin) + ' ' + clock(D.begin) + ' – ' + date(D.end) + ' ' + clock(D.end) + ' · ' + D.rows.length + ' 行账号 · ' + D.lines + ' 条状态';
if (D.malformed) meta += ' · <span class="bad">' + D.malformed + ' 行无法读取，已跳过</span>';
meta += '<br>' + D.files.map(esc).join('，');
if (D.notes.length) meta += '<br><span class="bad">程序：</span>' + D.notes.map(esc).join('<br>');
$('meta').innerHTML = meta;

// Only the features the log shows get a filter.
const used = new Set();
for (const r of D.rows) for (const t of r.totals) used.add(t[0]);
let boxes = '', rules = '';
A.forEach((a, i) => {
  rules += '#lanes.off' + i + ' .a' + i + '{display:none}';
  if (used.has(i)) boxes += '<label><input type="checkbox" data-a="' + i + '" checked><i class="sw" style="background:' + a[1] + '"></i>' + esc(a[0]) + '</label>';
});
$('features').innerHTML = boxes;
const style = document.createElement('style'); style.textContent = rules; document.head.appendChild(style);
let legend = '';
for (let k = 1; k < M.length; ++k) legend += '<label><i class="sw" style="background:' + M[k][1] + ';width:3px"></i>' + esc(M[k][0]) + '</label>';
$('legend').innerHTML = legend;

// The axis: about a dozen ticks on round times.
const steps = [300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400];
const step = steps.find(s => span / s <= 14) || 86400;
let axis = '';
for (let t = Math.ceil(D.begin / step) * step; t <= D.end; t += step) {
  const label = t % 86400 === 0 ? date(t).slice(5) : clock(t).slice(0, 5);
  axis += '<div class="hour" style="left:' + pct(t - D.begin) + '"><span>' + label + '</span></div>';
}
document.querySelector('#axis .track').innerHTML = axis;

// The lanes.
let lanes = '';
D.rows.forEach((r, ri) => {
  let h = '<div class="lane" data-i="' + ri + '"><div class="who" title="' + esc(r.n + ' ' + r.a) + '">' + r.n + ' ' + esc(r.a) + '</div><div class="track">';
  r.runs.forEach((run, k) => {
    h += '<div class="run a' + run[2] + (run[3] ? ' open' : '') + '" data-k="' + k + '" style="left:' + pct(run[0]) + ';width:' + pct(run[1] - run[0]) + ';background:' + A[run[2]][1] + '"></div>';
  });
  for (const m of r.marks)
    h += '<i class="mark" style="left:' + pct(m[0]) + ';background:' + M[m[1]][1] + '" title="' + esc(M[m[1]][0] + ' ' + clock(D.begin + m[0]) + ' ' + S[m[2]]) + '"></i>';
  lanes += h + '</div></div>';
});
$('lanes').innerHTML = lanes || '<div id="empty">日志里没有状态行。</div>';

// A run's statuses show on hover: ticks where they were written, and a list.
const tip = $('tip');
let shown = null;
function hide() { if (shown) { shown.innerHTML = ''; shown = null; } tip.style.display = 'none'; }
$('lanes').addEventListener('mouseover', e => {
  const el = e.target.closest('.run');
  if (!el || el === shown) return;
  hide();
  const r = D.rows[el.closest('.lane').dataset.i], run = r.runs[el.dataset.k], st = run[4];
  const len = Math.max(1, run[1] - run[0]);
  let ticks = '', list = [];
  for (let j = 0; j < st.length; j += 3) {
    if (j < 600) ticks += '<i class="tick" style="left:' + (100 * st[j] / len).toFixed(2) + '%"></i>';
    list.push(clock(D.begin + run[0] + st[j]) + '  ' + esc(S[st[j + 1]]) + (st[j + 2] ? '（重复 ' + st[j + 2] + ' 次）' : ''));
  }
  if (list.length > 30) list = list.slice(0, 15).concat(['… 另有 ' + (list.length - 30) + ' 条 …'], list.slice(-15));
  el.innerHTML = ticks; shown = el;
  tip.innerHTML = '<b>' + r.n + ' ' + esc(r.a) + ' · ' + esc(A[run[2]][0]) + ' · ' + clock(D.begin + run[0]) + '–' + clock(D.begin + run[1]) + (run[3] ? '（仍在运行）' : '') + '</b>' + list.join('<br>');
  tip.style.display = 'block';
});
$('lanes').addEventListener('mousemove', e => {
  if (!shown) return;
  tip.style.left = Math.min(e.clientX + 14, innerWidth - tip.offsetWidth - 4) + 'px';
  tip.style.top = Math.min(e.clientY + 14, innerHeight - tip.offsetHeight - 4) + 'px';
});
$('lanes').addEventListener('mouseout', e => { if (shown && !shown.contains(e.relatedTarget)) hide(); });

// Filters: by feature and by row ("3", "1-20", or part of an account),
// kept in the address (#f=段位,日常&r=1-20) so a view can be shared.
function rowMatcher(text) {
  const terms = text.split(/[,，\s]+/).filter(Boolean);
  if (!terms.length) return () => true;
  return r => terms.some(t => {
    const m = /^(\d+)(?:-(\d+))?$/.exec(t);
    if (m) return r.n >= +m[1] && r.n <= +(m[2] || m[1]);
    return r.a.includes(t);
  });
}
function offSet() { const s = new Set(); document.querySelectorAll('#features input').forEach(b => { if (!b.checked) s.add(+b.dataset.a); }); return s; }
function summary(match, off) {
  let body = '';
  for (const r of D.rows) {
    if (!match(r)) continue;
    const chips = r.totals.filter(t => !off.has(t[0])).map(t => '<span class="chip"><i class="sw" style="background:' + A[t[0]][1] + '"></i>' + esc(A[t[0]][0]) + ' ×' + t[1] + ' · ' + duration(t[2]) + '</span>').join('');
    body += '<tr data-row="' + r.n + '"><td class="num">' + r.n + '</td><td>' + esc(r.a) + '</td><td class="feat">' + chips + '</td><td class="num">' + r.stops + '</td><td class="num' + (r.fail ? ' bad' : '') + '">' + r.fail + '</td><td class="num">' + r.stuck + '</td><td>' + esc(S[r.last]) + '</td></tr>';
  }
  document.querySelector('#summary tbody').innerHTML = body;
}
function apply(write) {
  const off = offSet(), text = $('rowfilter').value, match = rowMatcher(text);
  const lanes = $('lanes');
  lanes.className = [...off].map(i => 'off' + i).join(' ');
  lanes.querySelectorAll('.lane').forEach(l => { l.style.display = match(D.rows[l.dataset.i]) ? '' : 'none'; });
  summary(match, off);
  if (write) {
    const on = [...document.querySelectorAll('#features input')].filter(b => b.checked).map(b => A[b.dataset.a][0]);
    const parts = [];
    if (off.size) parts.push('f=' + encodeURIComponent(on.join(',')));
    if (text.trim()) parts.push('r=' + encodeURIComponent(text.trim()));
    history.replaceState(null, '', parts.length ? '#' + parts.join('&') : location.pathname);
  }
}
for (const part of location.hash.slice(1).split('&')) {
  const eq = part.indexOf('='), key = part.slice(0, eq);
  let value = part.slice(eq + 1);
  try { value = decodeURIComponent(value); } catch (e) {}
  if (key === 'f') { const keep = new Set(value.split(',')); document.querySelectorAll('#features input').forEach(b => { b.checked = keep.has(A[b.dataset.a][0]); }); }
  if (key === 'r') $('rowfilter').value = value;
}
$('features').addEventListener('change', () => apply(true));
$('rowfilter').addEventListener('input', () => apply(true));
apply(false);
document.body.dataset.ready = '1';
})();
)JS";

}  // namespace orvo::report
