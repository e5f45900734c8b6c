import type { BarPeriod } from '../../market/bar-period';
import { isMinutePeriod } from '../../market/bar-period';

export interface PeriodTab {
  value: BarPeriod;
  label: string;
  title: string;
}

const minuteTitle = '真实分钟数据优先；日线数据将仅用已揭示行情生成盘中走势';

const tabs: readonly [BarPeriod, string][] = [
  ['minute5', '5分'],
  ['minute15', '15分'],
  ['minute30', '30分'],
  ['minute60', '60分'],
  ['day', '日线'],
  ['week', '周线'],
  ['month', '月线'],
  ['quarter', '季线'],
  ['year', '年线'],
];

export const chartPeriodTabs: readonly PeriodTab[] = tabs.map(([value, label]) => ({
  value,
  label,
  title: isMinutePeriod(value) ? minuteTitle : label,
}));
