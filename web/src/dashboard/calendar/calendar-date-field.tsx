// A date shown as a Chinese date on a button; the button opens a month calendar in which only the
// days between the bounds can be chosen. Every choice handed out lies within the bounds.

import { CalendarRange } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useOutsidePress } from '../../ui/use-outside-press';
import { utcDayOf } from '../../market/date-text';
import { clampDate, formatChineseDate, shownDate } from './calendar-dates';
import {
  canShowNextMonth,
  canShowPreviousMonth,
  monthCells,
  moveView,
  selectableYears,
  viewOfDate,
  type MonthView,
} from './calendar-month';

export interface CalendarDateFieldProps {
  label: string;
  /** May be empty: the field then shows `min` (or today). */
  value: string;
  min: string;
  max: string;
  onChange: (date: string) => void;
}

const WEEKDAYS = ['一', '二', '三', '四', '五', '六', '日'];
const MONTHS = Array.from({ length: 12 }, (_, index) => index + 1);

export function CalendarDateField({ label, value, min, max, onChange }: CalendarDateFieldProps) {
  const shown = shownDate(value, min, max, utcDayOf(Date.now()));
  const [open, setOpen] = useState(false);
  const [view, setView] = useState<MonthView>(() => viewOfDate(shown, min, max));
  const field = useRef<HTMLDivElement>(null);

  // A new value or new bounds bring the view back to the month of the date shown.
  useEffect(() => {
    setView(viewOfDate(shownDate(value, min, max, utcDayOf(Date.now())), min, max));
  }, [value, min, max]);

  useOutsidePress([field], open, () => setOpen(false));
  useEffect(() => {
    if (!open) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [open]);

  const show = (year: number, month: number) => setView(moveView(year, month, min, max));
  const choose = (date: string) => {
    onChange(clampDate(date, min, max));
    setOpen(false);
  };

  return (
    <div className="calendar-date-field" ref={field}>
      <span>{label}</span>
      <button
        type="button"
        className="calendar-date-trigger"
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => setOpen((wasOpen) => !wasOpen)}
      >
        <CalendarRange size={13} aria-hidden />
        <strong>{formatChineseDate(shown)}</strong>
      </button>
      {open && (
        <div className="calendar-popover" role="dialog" aria-label={label}>
          <div className="calendar-popover-head">
            <button
              type="button"
              aria-label="上个月"
              disabled={!canShowPreviousMonth(view, min)}
              onClick={() => show(view.year, view.month - 1)}
            >
              ‹
            </button>
            <select
              aria-label={`${label}年份`}
              value={view.year}
              onChange={(event) => show(Number(event.target.value), view.month)}
            >
              {selectableYears(min, max).map((year) => (
                <option key={year} value={year}>
                  {`${year}年`}
                </option>
              ))}
            </select>
            <select
              aria-label={`${label}月份`}
              value={view.month}
              onChange={(event) => show(view.year, Number(event.target.value))}
            >
              {MONTHS.map((month) => (
                <option key={month} value={month}>
                  {`${month}月`}
                </option>
              ))}
            </select>
            <button
              type="button"
              aria-label="下个月"
              disabled={!canShowNextMonth(view, max)}
              onClick={() => show(view.year, view.month + 1)}
            >
              ›
            </button>
          </div>
          <div className="calendar-week-row">
            {WEEKDAYS.map((weekday) => (
              <span key={weekday}>{weekday}</span>
            ))}
          </div>
          <div className="calendar-day-grid">
            {monthCells(view).map((cell, index) =>
              cell.kind === 'blank' ? (
                <span key={`blank-${index}`} />
              ) : (
                <button
                  key={cell.date}
                  type="button"
                  className={cell.date === shown ? 'selected' : undefined}
                  disabled={cell.date < min || cell.date > max}
                  onClick={() => choose(cell.date)}
                >
                  {cell.day}
                </button>
              ),
            )}
          </div>
          <div className="calendar-popover-foot">
            <button type="button" onClick={() => choose(utcDayOf(Date.now()))}>
              今天
            </button>
            <button type="button" onClick={() => setOpen(false)}>
              完成
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
