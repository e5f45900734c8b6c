// The colour editor of the training screen's colour popover. It keeps no state: every change is
// reported whole, and the caller stores it (through the normaliser).
import { RotateCcw } from 'lucide-react';
import {
  defaultThemeSettings,
  themeColorGroups,
  type ThemeColorKey,
  type ThemeSettings,
} from './theme-settings';

export interface ThemeEditorProps {
  settings: ThemeSettings;
  onChange: (settings: ThemeSettings) => void;
}

export function ThemeEditor({ settings, onChange }: ThemeEditorProps) {
  const change = (key: ThemeColorKey, color: string) => onChange({ ...settings, [key]: color });
  return (
    <div className="theme-settings">
      {themeColorGroups.map((group) => (
        <section className="theme-color-group" key={group.title}>
          <strong>{group.title}</strong>
          <div>
            {group.colors.map(({ key, label }) => (
              <label key={key}>
                <span>{label}</span>
                <input
                  type="color"
                  value={settings[key]}
                  onChange={(event) => change(key, event.target.value)}
                />
                <code>{settings[key].toUpperCase()}</code>
              </label>
            ))}
          </div>
        </section>
      ))}
      <button
        type="button"
        className="theme-reset-button"
        onClick={() => onChange({ ...defaultThemeSettings })}
      >
        <RotateCcw size={12} /> 恢复默认配色
      </button>
    </div>
  );
}
