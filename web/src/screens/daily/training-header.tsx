import { ArrowLeft, Maximize2, Palette, Settings2, SlidersHorizontal } from 'lucide-react';
import { useRef, type ReactNode } from 'react';
import type {
  IndicatorName,
  KdjSetting,
  MacdSetting,
  MovingAverageSetting,
} from '../../chart/chart-settings';
import type { BarPeriod } from '../../market/bar-period';
import type { ThemeSettings } from '../../theme/theme-settings';
import { ThemeEditor } from '../../theme/theme-editor';
import { useOutsidePress } from '../../ui/use-outside-press';
import { pressOnce } from '../training-kit/press-once';
import { chartPeriodTabs } from './chart-period-tabs';
import type { HeaderView } from './daily-view-model';
import { IndicatorSettingsPopover } from './indicator-settings-popover';
import { MaSettingsPopover } from './ma-settings-popover';
import { togglePopover, type SettingsPopover } from './settings-popover-kind';

export interface TrainingHeaderProps {
  view: HeaderView;
  period: BarPeriod;
  /** A period the chart is still preparing. */
  busyPeriod: BarPeriod | null;
  indicators: readonly IndicatorName[];
  movingAverages: readonly MovingAverageSetting[];
  macd: MacdSetting;
  kdj: KdjSetting;
  themeSettings: ThemeSettings;
  openPopover: SettingsPopover | null;
  onBack: () => void;
  onPeriodChange: (period: BarPeriod) => void;
  onToggleIndicator: (name: IndicatorName) => void;
  onPopoverChange: (open: SettingsPopover | null) => void;
  onMovingAveragesChange: (movingAverages: MovingAverageSetting[]) => void;
  onMacdChange: (macd: MacdSetting) => void;
  onKdjChange: (kdj: KdjSetting) => void;
  onThemeSettingsChange: (theme: ThemeSettings) => void;
}

function toggleFullScreen(): void {
  const page = globalThis.document;
  const request =
    page.fullscreenElement === null
      ? page.documentElement.requestFullscreen?.()
      : page.exitFullscreen?.();
  // A web view that refuses full screen leaves the window as it is.
  void request?.catch(() => undefined);
}

interface PopoverButtonProps {
  kind: SettingsPopover;
  className: string;
  title: string;
  open: SettingsPopover | null;
  onChange: (open: SettingsPopover | null) => void;
  children: ReactNode;
}

function PopoverButton({ kind, className, title, open, onChange, children }: PopoverButtonProps) {
  return (
    <button
      type="button"
      className={open === kind ? `active ${className}` : className}
      title={title}
      onClick={() => onChange(togglePopover(open, kind))}
    >
      {children}
    </button>
  );
}

export function TrainingHeader(props: TrainingHeaderProps) {
  const { view, openPopover, onPopoverChange } = props;
  const group = useRef<HTMLDivElement>(null);
  useOutsidePress([group], openPopover !== null, () => onPopoverChange(null));
  return (
    <header className="terminal-header">
      <button type="button" className="back-button" onClick={props.onBack}>
        <ArrowLeft size={17} /> 返回
      </button>
      <div className="blind-symbol">
        <strong>{view.title}</strong>
        <span>{view.subtitle}</span>
      </div>
      <div className="period-tabs">
        {chartPeriodTabs.map((tab) => {
          const busy = props.busyPeriod === tab.value;
          const classes = [tab.value === props.period ? 'active' : '', busy ? 'busy' : '']
            .filter(Boolean)
            .join(' ');
          return (
            <button
              key={tab.value}
              type="button"
              className={classes === '' ? undefined : classes}
              title={tab.title}
              aria-busy={busy || undefined}
              onClick={() => props.onPeriodChange(tab.value)}
            >
              {tab.label}
            </button>
          );
        })}
      </div>
      <div className="indicator-tabs" ref={group}>
        {(['MACD', 'KDJ'] as const).map((name) => (
          <button
            key={name}
            type="button"
            className={props.indicators.includes(name) ? 'active' : undefined}
            // Each flip is stored: a held Enter would leave the pane on or off by chance.
            onKeyDown={pressOnce}
            onClick={() => props.onToggleIndicator(name)}
          >
            {name}
          </button>
        ))}
        <PopoverButton
          kind="indicator"
          className="indicator-settings-button"
          title="MACD / KDJ 参数"
          open={openPopover}
          onChange={onPopoverChange}
        >
          <SlidersHorizontal size={12} />
        </PopoverButton>
        <PopoverButton
          kind="ma"
          className="ma-settings-button"
          title="均线设置"
          open={openPopover}
          onChange={onPopoverChange}
        >
          <Settings2 size={12} /> 均线
        </PopoverButton>
        <PopoverButton
          kind="theme"
          className="theme-settings-button"
          title="画面配色"
          open={openPopover}
          onChange={onPopoverChange}
        >
          <Palette size={12} /> 配色
        </PopoverButton>
        {openPopover === 'theme' && (
          <div className="training-theme-popover">
            <strong>画面配色</strong>
            <ThemeEditor settings={props.themeSettings} onChange={props.onThemeSettingsChange} />
          </div>
        )}
        {openPopover === 'indicator' && (
          <IndicatorSettingsPopover
            macd={props.macd}
            kdj={props.kdj}
            onMacdChange={props.onMacdChange}
            onKdjChange={props.onKdjChange}
          />
        )}
        {openPopover === 'ma' && (
          <MaSettingsPopover
            movingAverages={props.movingAverages}
            onChange={props.onMovingAveragesChange}
          />
        )}
      </div>
      <div className="progress-wrap">
        <span style={{ width: `${view.progress}%` }} />
        <em>{view.progressLabel}</em>
      </div>
      <button type="button" className="icon-button" onClick={toggleFullScreen}>
        <Maximize2 size={16} />
      </button>
    </header>
  );
}
