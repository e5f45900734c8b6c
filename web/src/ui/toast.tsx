/** The toast at the bottom of a training screen; nothing while there is no text. */
export function Toast({ text }: { text: string }) {
  return text === '' ? null : <div className="toast">{text}</div>;
}
