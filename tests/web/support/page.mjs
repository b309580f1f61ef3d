// Reading the panel as its user does: the live status line, the colours
// behind a text, the size of what a finger taps.
import { eventually } from './processes.mjs';

export const statusText = (browser) => browser.run(() => document.querySelector('[role=status]').textContent.trim());

export const waitForStatus = (browser, pattern, timeoutMs = 5000) =>
  eventually(async () => pattern.test(await statusText(browser)), { timeoutMs, what: `status line matching ${pattern}` });

// WCAG contrast ratio of two CSS colours "rgb(r, g, b)".
export function contrast(a, b) {
  const luminance = (css) => {
    const [r, g, bl] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (l1 + 0.05) / (l2 + 0.05);
}
