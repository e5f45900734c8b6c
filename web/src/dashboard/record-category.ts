/** The kind of training whose records and analytics the dashboard shows. */
export type RecordCategory = 'blind' | 'intraday' | 'limit-up';

export const recordCategories: readonly RecordCategory[] = ['blind', 'intraday', 'limit-up'];

export const recordCategoryLabels: Readonly<Record<RecordCategory, string>> = {
  blind: '双盲训练',
  intraday: '分时训练',
  'limit-up': '涨停板训练',
};
