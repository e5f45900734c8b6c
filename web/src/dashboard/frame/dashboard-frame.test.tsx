// @vitest-environment jsdom
import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api/api-error';
import { submitFeedback } from '../../api/service-api';
import { DashboardScreen } from '../dashboard-screen';
import { dashboardProps } from '../dashboard-screen.fixtures';

vi.mock('../../api/service-api', () => ({ submitFeedback: vi.fn() }));
vi.mock('../../host/app-version', () => ({ getAppVersion: vi.fn(async () => '0.1.0') }));

const submit = vi.mocked(submitFeedback);

beforeEach(() => {
  submit.mockReset();
});

function renderDashboard(overrides: Parameters<typeof dashboardProps>[0] = {}) {
  const props = dashboardProps(overrides);
  const view = render(<DashboardScreen {...props} />);
  const popover = () => view.container.querySelector('.profile-popover');
  const settings = () => screen.getByTitle('设置与个人中心');
  return { ...view, props, popover, settings };
}

function openFeedback(view: ReturnType<typeof renderDashboard>) {
  fireEvent.click(view.settings());
  fireEvent.click(screen.getByRole('button', { name: '问题反馈' }));
  return {
    text: screen.getByPlaceholderText(
      '请说明出现问题的位置、操作步骤和你看到的现象……',
    ) as HTMLTextAreaElement,
    send: screen.getByRole('button', { name: /提交反馈|提交中…/ }) as HTMLButtonElement,
    status: () => view.container.querySelector('.feedback-dialog-foot span'),
  };
}

describe('the dashboard frame', () => {
  it('lays out header, grid and footer in order', () => {
    const { container } = renderDashboard();
    const main = container.querySelector('main.dashboard');
    expect(Array.from(main?.children ?? []).map((child) => child.className)).toEqual([
      'app-header',
      'dashboard-grid',
      'dashboard-footer',
    ]);
    expect(container.querySelector('.app-header h1')?.textContent).toBe('Kobrel');
    expect(container.querySelector('.app-header p')?.textContent).toBe('K 线双盲交易训练系统');
    expect(container.querySelector('.brand-mark img')?.getAttribute('src')).toBe(
      '/brand/kobrel-icon.png',
    );
    expect(container.querySelector('.brand-mark img')?.getAttribute('alt')).toBe('');
    expect(
      container.querySelector('.dashboard-grid > .history-pane + aside.setup-pane'),
    ).not.toBeNull();
    expect(container.querySelector('footer.dashboard-footer')?.textContent).toBe(
      'Kobrel · 日线数据仅用于学习训练，不构成投资建议',
    );
  });

  it.each([
    [{ name: '  王五  ', email: 'w@example.com', phone: '13800000000' }, '王五', 'w@example.com'],
    [{ name: '   ', email: '', phone: '13800000000' }, '13800000000', '13800000000'],
    [{ email: 'only@example.com' }, 'only@example.com', 'only@example.com'],
    [{ name: '', email: '', phone: '' }, '未命名用户', '未绑定联系方式'],
  ])('names the account %j as %j with the contact line %j', (account, name, contact) => {
    const view = renderDashboard({ account, dataStatusLabel: '联网行情 188 只' });
    fireEvent.click(view.settings());
    expect(view.container.querySelector('.profile-head strong')?.textContent).toBe(name);
    const lines = Array.from(view.container.querySelectorAll('.profile-info span')).map(
      (line) => line.textContent,
    );
    expect(lines).toEqual([contact, ' 账号状态：正常', '联网行情 188 只']);
  });

  it('closes the profile popover on a press outside and on the settings button, not on one inside', () => {
    const view = renderDashboard();
    fireEvent.click(view.settings());
    fireEvent.pointerDown(view.container.querySelector('.profile-info') as Element);
    expect(view.popover()).not.toBeNull();
    fireEvent.pointerDown(view.container.querySelector('.dashboard-footer') as Element);
    expect(view.popover()).toBeNull();
    fireEvent.click(view.settings());
    expect(view.popover()).not.toBeNull();
    fireEvent.pointerDown(view.settings());
    fireEvent.click(view.settings());
    expect(view.popover()).toBeNull();
  });

  it('signs out from the popover', () => {
    const view = renderDashboard();
    fireEvent.click(view.settings());
    fireEvent.click(screen.getByRole('button', { name: '退出登录' }));
    expect(view.props.onLogout).toHaveBeenCalledTimes(1);
  });
});

describe('the feedback dialog', () => {
  it('opens focused with the four categories and sends only five characters after trimming', async () => {
    const view = renderDashboard();
    const dialog = openFeedback(view);
    expect(view.popover()).toBeNull();
    expect(document.activeElement).toBe(dialog.text);
    expect(screen.getByRole('dialog', { name: '问题反馈' })).not.toBeNull();
    const options = Array.from(view.container.querySelectorAll('.feedback-dialog option')).map(
      (o) => [(o as HTMLOptionElement).value, o.textContent],
    );
    expect(options).toEqual([
      ['bug', '功能异常'],
      ['data', '行情数据问题'],
      ['suggestion', '功能建议'],
      ['other', '其他'],
    ]);

    fireEvent.change(dialog.text, { target: { value: '   四个字符   ' } });
    expect(dialog.status()?.textContent).toBe('10/2000');
    expect(dialog.send.disabled).toBe(true);
    fireEvent.click(dialog.send);
    expect(submit).not.toHaveBeenCalled();

    submit.mockResolvedValue({ ok: true });
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'data' } });
    fireEvent.change(dialog.text, { target: { value: '  五个字符呀  ' } });
    expect(dialog.send.disabled).toBe(false);
    await act(async () => {
      fireEvent.click(dialog.send);
    });
    expect(submit).toHaveBeenCalledWith({
      category: 'data',
      message: '五个字符呀',
      appVersion: '0.1.0',
      platform: navigator.platform,
      userAgent: navigator.userAgent,
    });
    expect(dialog.text.value).toBe('');
    expect(dialog.status()?.textContent).toBe('提交成功，感谢你的反馈。');
    expect(dialog.status()?.className).toBe('success');
    // The result stays while the trainee types again.
    fireEvent.change(dialog.text, { target: { value: '再写一点' } });
    expect(dialog.status()?.textContent).toBe('提交成功，感谢你的反馈。');
  });

  it('sends one report at a time and shows 提交中… meanwhile', async () => {
    let answer: (value: unknown) => void = () => undefined;
    submit.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const dialog = openFeedback(renderDashboard());
    fireEvent.change(dialog.text, { target: { value: '行情出现了缺口' } });
    await act(async () => {
      fireEvent.click(dialog.send);
      fireEvent.click(dialog.send);
    });
    expect(submit).toHaveBeenCalledTimes(1);
    expect(dialog.send.textContent).toBe('提交中…');
    expect(dialog.send.disabled).toBe(true);
    await act(async () => answer({ ok: true }));
    expect(dialog.send.textContent).toBe('提交反馈');
  });

  it('keeps what was typed while the report was on its way, clearing only the text it sent', async () => {
    let answer: (value: unknown) => void = () => undefined;
    submit.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const dialog = openFeedback(renderDashboard());
    fireEvent.change(dialog.text, { target: { value: '行情出现了缺口' } });
    await act(async () => {
      fireEvent.click(dialog.send);
    });
    fireEvent.change(dialog.text, { target: { value: '另外，周线的成交量也不对' } });
    await act(async () => answer({ ok: true }));
    expect(submit).toHaveBeenCalledWith(expect.objectContaining({ message: '行情出现了缺口' }));
    expect(dialog.text.value).toBe('另外，周线的成交量也不对');
    expect(dialog.status()?.textContent).toBe('提交成功，感谢你的反馈。');
  });

  it.each([
    [new ApiError('网络连接失败，请检查服务器是否在线'), '网络连接失败，请检查服务器是否在线'],
    [new Error(''), '提交失败，请稍后重试。'],
    ['nothing useful', '提交失败，请稍后重试。'],
  ])('shows the failure %o as %j and keeps the text', async (failure, shown) => {
    submit.mockRejectedValue(failure);
    const view = renderDashboard();
    const dialog = openFeedback(view);
    fireEvent.change(dialog.text, { target: { value: '图表显示异常了' } });
    await act(async () => {
      fireEvent.click(dialog.send);
    });
    expect(dialog.status()?.textContent).toBe(shown);
    expect(dialog.status()?.className).toBe('');
    expect(dialog.text.value).toBe('图表显示异常了');
    expect(view.container.querySelector('.feedback-dialog')).not.toBeNull();
  });

  it('keeps category and text when closed and clears the status on the next opening', async () => {
    submit.mockRejectedValue(new ApiError('服务暂不可用'));
    const view = renderDashboard();
    let dialog = openFeedback(view);
    fireEvent.change(screen.getByRole('combobox'), { target: { value: 'suggestion' } });
    fireEvent.change(dialog.text, { target: { value: '希望增加周线' } });
    await act(async () => {
      fireEvent.click(dialog.send);
    });
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(view.container.querySelector('.feedback-overlay')).toBeNull();

    dialog = openFeedback(view);
    expect(dialog.text.value).toBe('希望增加周线');
    expect((screen.getByRole('combobox') as HTMLSelectElement).value).toBe('suggestion');
    expect(dialog.status()?.textContent).toBe('6/2000');

    // A press inside the dialog keeps it; on the overlay itself and on × it closes.
    fireEvent.pointerDown(dialog.text);
    expect(view.container.querySelector('.feedback-overlay')).not.toBeNull();
    fireEvent.pointerDown(view.container.querySelector('.feedback-overlay') as Element);
    expect(view.container.querySelector('.feedback-overlay')).toBeNull();
    openFeedback(view);
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    expect(view.container.querySelector('.feedback-overlay')).toBeNull();
  });
});
